#include "node/telnet_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr char kIac = '\xff';

TEST(TelnetCodec, OpensWithTheOptionsABbsClientExpects) {
  hgnode::TelnetCodec codec;
  const std::string opening = codec.Opening();
  // IAC WILL ECHO, IAC WILL SGA, IAC DO SGA, binary both ways, DO NAWS, DO TTYPE.
  EXPECT_EQ(opening, std::string("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03\xff\xfb\x00\xff\xfd\x00\xff\xfd\x1f\xff\xfd\x18", 21));
}

TEST(TelnetCodec, TakesCommandsOutOfTheDataAndLearnsWindowAndTerminal) {
  hgnode::TelnetCodec codec;
  codec.Opening();
  std::string data;
  // WILL TTYPE is answered with SEND; the terminal type comes in a subnegotiation.
  codec.Receive(std::string("AB\xff\xfb\x18", 5), data);
  EXPECT_EQ(codec.TakeOutput(), std::string("\xff\xfa\x18\x01\xff\xf0", 6));
  codec.Receive(std::string("\xff\xfa\x18\x00xterm\xff\xf0" "C", 12), data);
  codec.Receive(std::string("\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0", 9), data);
  // A doubled 0xFF is a data byte.
  codec.Receive(std::string("\xff\xff" "D", 3), data);
  EXPECT_EQ(data, std::string("ABC\xff" "D"));
  EXPECT_EQ(codec.TerminalType(), "xterm");
  EXPECT_EQ(codec.Columns(), 80);
  EXPECT_EQ(codec.Rows(), 25);
}

TEST(TelnetCodec, EscapesOxFfInWhatItSends) {
  hgnode::TelnetCodec codec;
  codec.Send(std::string("a\xff" "b", 3));
  EXPECT_EQ(codec.TakeOutput(), std::string("a\xff\xff" "b", 4));
}

TEST(TelnetCodec, AClientThatNegotiatesNothingIsPlainData) {
  hgnode::TelnetCodec codec;
  codec.Opening();
  std::string data;
  codec.Receive("JOHN DOE\n", data);
  EXPECT_EQ(data, "JOHN DOE\n");
  EXPECT_EQ(codec.TakeOutput(), "");
  EXPECT_EQ(kIac, '\xff');
}

}  // namespace
