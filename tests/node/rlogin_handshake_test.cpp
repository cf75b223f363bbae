/*
 * Checks that RloginHandshake gives the same result however the bytes are split, and that it ends
 * as broken on input that cannot be a handshake.
 */
#include "node/rlogin_handshake.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using State = hgnode::RloginHandshake::State;

TEST(RloginHandshake, TakesTheFourFieldsInAnyPiecesAndKeepsWhatFollows) {
  // The array keeps the embedded NULs, which a plain C string conversion would stop at; sizeof
  // less 1 drops the closing one.
  static constexpr char kBytes[] = "\0board\0JOHN_DOE\0ansi-bbs/38400\0typed";
  const std::string bytes(kBytes, sizeof kBytes - 1);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    hgnode::RloginHandshake handshake;
    std::string rest;
    // Feed appends to rest: a cut inside "typed" leaves part of it from each call.
    handshake.Feed(bytes.substr(0, cut), rest);
    EXPECT_EQ(handshake.Feed(bytes.substr(cut), rest), State::kDone) << cut;
    EXPECT_EQ(rest, "typed");
    const hgnode::RloginHello hello = handshake.Hello();
    EXPECT_EQ(hello.clientUser, "board");
    EXPECT_EQ(hello.serverUser, "JOHN_DOE");
    EXPECT_EQ(hello.terminalType, "ansi-bbs");
    EXPECT_EQ(hello.speed, "38400");
  }
}

TEST(RloginHandshake, RefusesAMissingOpeningNulAndAnOverlongField) {
  hgnode::RloginHandshake noNul;
  std::string rest;
  EXPECT_EQ(noNul.Feed("JOHN", rest), State::kBroken);
  hgnode::RloginHandshake flood;
  EXPECT_EQ(flood.Feed(std::string(1, '\0') + std::string(100000, 'x'), rest), State::kBroken);
  EXPECT_TRUE(rest.empty());
}

}  // namespace
