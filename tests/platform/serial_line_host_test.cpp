// Host lines over a pty and over a socket: termios from the UART's format,
// bytes both ways, modem status where the ioctls do not apply, and the close.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/host/com_lines.h"
#include "platform/host/host_machine.h"
#include "platform/host/host_serial_line.h"
#include "platform/pc/machine.h"
#include "platform/host/signal_restores.h"
#include "platform/host/termios2_rate.h"

namespace {

using platform::HostSerialLine;
using platform::LineFormat;

// A pty pair; the test keeps a slave descriptor of its own to look at the
// slave's settings.
class Pty {
 public:
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    slavePath = ptsname(master);
    slave = open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
  }
  ~Pty() {
    if (slave >= 0) close(slave);
    CloseMaster();
  }
  void CloseMaster() {
    if (master >= 0) close(master);
    master = -1;
  }
  termios Slave() const {
    termios settings{};
    tcgetattr(slave, &settings);
    return settings;
  }
  std::string ReadMaster(int waitMs = 200) const {
    std::string got;
    pollfd ready{master, POLLIN, 0};
    while (poll(&ready, 1, waitMs) == 1 && (ready.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
      waitMs = 50;
    }
    return got;
  }

  int master = -1;
  int slave = -1;
  std::string slavePath;
};

// What the line receives, until `count` characters came (they arrive at the
// line's rate) or a second went by.
std::string Drain(platform::SerialLine& line, std::size_t count) {
  std::string got;
  for (int tries = 0; tries < 1000 && got.size() < count; ++tries) {
    line.Poll();
    while (auto received = line.Receive()) got += static_cast<char>(received->byte);
    usleep(1000);
  }
  return got;
}

// What the line receives while it is polled for 20 ms.
std::string PollAWhile(platform::SerialLine& line) {
  std::string got;
  for (int tries = 0; tries < 20; ++tries) {
    line.Poll();
    while (auto received = line.Receive()) got += static_cast<char>(received->byte);
    usleep(1000);
  }
  return got;
}

// What the far end of a socket or pipe gets, polling the line meanwhile so
// that gathered bytes go out, until `count` bytes came or a second went by.
std::string ReadFarEnd(platform::SerialLine& line, int fd, std::size_t count) {
  std::string got;
  for (int tries = 0; tries < 1000 && got.size() < count; ++tries) {
    line.Poll();
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 1) == 1) {
      char buffer[4096];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return got;
}

TEST(InheritedDescriptorTest, OnlyFdFollowedByDecimalDigits) {
  EXPECT_EQ(platform::InheritedDescriptor("fd:3"), 3);
  EXPECT_EQ(platform::InheritedDescriptor("fd:0"), 0);
  for (const char* where : {"fd:", "fd:-1", "fd:3x", "fd: 3", "FD:3", "/dev/ttyS0", "fd:99999999999"}) {
    EXPECT_EQ(platform::InheritedDescriptor(where), std::nullopt) << where;
  }
}

TEST(LineFormatTest, TermiosFollowsDivisorAndLineControl) {
  struct Case {
    LineFormat format;
    speed_t speed;  // B0: no B-constant, left as it was
    tcflag_t bits;
  };
  const Case cases[] = {
      {{48, 0x03}, B2400, CS8},
      {{48, 0x1B}, B2400, CS8 | PARENB},
      {{12, 0x0A}, B9600, CS7 | PARENB | PARODD},
      {{1, 0x2B}, B115200, CS8 | PARENB | PARODD | CMSPAR},  // mark
      {{3, 0x3F}, B38400, CS8 | PARENB | CMSPAR | CSTOPB},   // space
      {{2304, 0x04}, B50, CS5 | CSTOPB},
      {{8, 0x01}, B0, CS6},  // 14400: through termios2
      {{0, 0x03}, B0, CS8},  // no divisor programmed
  };
  for (const Case& c : cases) {
    termios settings{};
    cfsetspeed(&settings, B1200);
    settings.c_cflag |= HUPCL | CREAD | CLOCAL | PARENB | PARODD | CMSPAR | CSTOPB;
    platform::ApplyLineFormat(settings, c.format);
    EXPECT_EQ(cfgetospeed(&settings), c.speed == B0 ? static_cast<speed_t>(B1200) : c.speed) << c.format.divisor;
    EXPECT_EQ(settings.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | HUPCL), c.bits)
        << c.format.divisor << " " << int{c.format.lcr};
    EXPECT_EQ(settings.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
  }
}

TEST(HostSerialLineTest, PtyTakesRateAndFormatFromTheUart) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  HostSerialLine line(pty.slavePath);
  ASSERT_TRUE(line.Open());
  EXPECT_EQ(pty.Slave().c_cflag & HUPCL, 0u);
  // A pty keeps 8 data bits and no parity enable whatever it is told; the
  // rest shows.
  const std::pair<LineFormat, unsigned> cases[] = {
      {{48, 0x0B}, 2400}, {{8, 0x2F}, 14400}, {{4, 0x03}, 28800}, {{2304, 0x04}, 50}};
  for (const auto& [format, rate] : cases) {
    line.Configure(format);
    const termios settings = pty.Slave();
    EXPECT_EQ(platform::ReadArbitraryRate(pty.slave), rate);
    EXPECT_EQ((settings.c_cflag & CSTOPB) != 0, (format.lcr & 0x04) != 0) << rate;
    EXPECT_EQ((settings.c_cflag & PARODD) != 0, (format.lcr & 0x18) == 0x08) << rate;
    EXPECT_EQ((settings.c_cflag & CMSPAR) != 0, (format.lcr & 0x20) != 0) << rate;
    EXPECT_EQ(settings.c_cflag & HUPCL, 0u);
  }
  line.Configure({48, 0x03});
  const termios settings = pty.Slave();
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B2400));
}

TEST(HostSerialLineTest, PtyCarriesBytesBothWaysAndReadsModemLinesAsUp) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  HostSerialLine line(pty.slavePath);
  ASSERT_TRUE(line.Open());
  line.Configure({48, 0x03});
  for (char c : std::string("hi\r\n\x13\xFE")) {
    ASSERT_TRUE(line.CanTransmit());
    line.Transmit(static_cast<std::uint8_t>(c));
  }
  EXPECT_EQ(pty.ReadMaster(), "hi\r\n\x13\xFE");  // raw: no line end translation
  ASSERT_EQ(write(pty.master, "ok\r\x11", 4), 4);
  EXPECT_EQ(Drain(line, 4), "ok\r\x11");
  EXPECT_EQ(line.Modem(), (platform::ModemInputs{true, true, false, true}));
  line.SetModemControl(true, false);  // no modem ioctls on a pty: nothing breaks
  line.SetBreak(true);

  pty.CloseMaster();
  line.Poll();
  EXPECT_TRUE(line.HungUp());
  EXPECT_FALSE(line.Modem().dcd);
  EXPECT_TRUE(line.Modem().cts);
  EXPECT_TRUE(line.CanTransmit());  // bytes for a gone caller are dropped, not stalled
  line.Transmit('x');
}

TEST(HostSerialLineTest, CloseKeepsRateAndFormatAndPutsTheRestBackWithoutHupcl) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before = pty.Slave();
  before.c_lflag |= ICANON | ECHO;
  before.c_cflag |= HUPCL;
  cfsetspeed(&before, B9600);
  tcsetattr(pty.slave, TCSANOW, &before);
  {
    HostSerialLine line(pty.slavePath);
    ASSERT_TRUE(line.Open());
    EXPECT_EQ(pty.Slave().c_lflag & ICANON, 0u);
    line.Configure({48, 0x0F});  // 8 data bits, 2 stop bits, odd parity
    line.Transmit('z');
  }
  const termios after = pty.Slave();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
  EXPECT_EQ(after.c_cflag & (CSTOPB | PARODD), static_cast<tcflag_t>(CSTOPB | PARODD));
  EXPECT_EQ(pty.ReadMaster(), "z");
}

TEST(HostSerialLineTest, ArbitraryRateStaysAfterClose) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  {
    HostSerialLine line(pty.slavePath);
    ASSERT_TRUE(line.Open());
    line.Configure({8, 0x03});
  }
  EXPECT_EQ(platform::ReadArbitraryRate(pty.slave), 14400u);
}

TEST(HostSerialLineTest, InheritedSocketIsLeftOpenWithItsFlagsAndSeesTheOtherEndClose) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int flags = fcntl(pair[0], F_GETFL);
  {
    HostSerialLine line("fd:" + std::to_string(pair[0]));
    ASSERT_TRUE(line.Open());
    EXPECT_NE(fcntl(pair[0], F_GETFL) & O_NONBLOCK, 0);
    line.Configure({48, 0x03});  // not a tty: nothing to set
    line.Transmit('A');
    line.Transmit('B');
    EXPECT_EQ(ReadFarEnd(line, pair[1], 2), "AB");
    // What the caller types is not taken: it stays for the door.
    ASSERT_EQ(write(pair[1], "cd", 2), 2);
    EXPECT_EQ(PollAWhile(line), "");
    EXPECT_TRUE(line.Modem().dcd);
    // A caller that has shut down only its sending side still reads.
    ASSERT_EQ(shutdown(pair[1], SHUT_WR), 0);
    line.Poll();
    EXPECT_TRUE(line.Modem().dcd);
    EXPECT_FALSE(line.HungUp());
    line.Transmit('E');
    EXPECT_EQ(ReadFarEnd(line, pair[1], 1), "E");
    close(pair[1]);
    line.Poll();
    EXPECT_FALSE(line.Modem().dcd);
    line.Transmit('C');  // no SIGPIPE, no stall
    EXPECT_TRUE(line.CanTransmit());
  }
  EXPECT_EQ(fcntl(pair[0], F_GETFL), flags);
  char typed[4] = {};
  EXPECT_EQ(read(pair[0], typed, sizeof typed), 2);
  EXPECT_EQ(std::string(typed, 2), "cd");
  close(pair[0]);
}

// An inherited pipe or file is not read either: the pipe keeps the caller's
// bytes, the file its offset; a pipe whose writer is gone is a hang-up.
TEST(HostSerialLineTest, InheritedPipeOrFileIsNeverRead) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "Y\r", 2), 2);
  {
    HostSerialLine line("fd:" + std::to_string(ends[0]));
    ASSERT_TRUE(line.Open());
    EXPECT_EQ(PollAWhile(line), "");
    EXPECT_FALSE(line.HungUp());
    close(ends[1]);
    line.Poll();
    EXPECT_TRUE(line.HungUp());
  }
  char typed[4] = {};
  EXPECT_EQ(read(ends[0], typed, sizeof typed), 2);
  close(ends[0]);

  char path[] = "/tmp/hgears-line-XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  ASSERT_EQ(write(file, "0123456789", 10), 10);
  ASSERT_EQ(lseek(file, 3, SEEK_SET), 3);
  {
    HostSerialLine line("fd:" + std::to_string(file));
    ASSERT_TRUE(line.Open());
    EXPECT_EQ(PollAWhile(line), "");
    EXPECT_FALSE(line.HungUp());
    EXPECT_EQ(lseek(file, 0, SEEK_CUR), 3);
  }
  EXPECT_EQ(lseek(file, 0, SEEK_CUR), 3);
  close(file);
  unlink(path);
}

// A signal that ends the run cannot go through the exit hooks; the line's own
// restore puts back what the door will need: the inherited descriptor's
// flags and the tty's own modes.
TEST(HostSerialLineTest, ASignalThatEndsTheRunGivesTheLineBack) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int flags = fcntl(pair[0], F_GETFL);
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  termios before = pty.Slave();
  before.c_lflag |= ICANON | ECHO;
  tcsetattr(pty.slave, TCSANOW, &before);
  {
    HostSerialLine socket("fd:" + std::to_string(pair[0]));
    HostSerialLine tty(pty.slavePath);
    ASSERT_TRUE(socket.Open());
    ASSERT_TRUE(tty.Open());
    ASSERT_NE(fcntl(pair[0], F_GETFL), flags);
    ASSERT_EQ(pty.Slave().c_lflag & ICANON, 0u);
    platform::GiveBackAtEnd();  // what the handler of an ending signal runs
    EXPECT_EQ(fcntl(pair[0], F_GETFL), flags);
    EXPECT_EQ(pty.Slave().c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_EQ(pty.Slave().c_cflag & HUPCL, 0u);
  }
  // Closed lines are no longer given back: the descriptor is the door's now.
  fcntl(pair[0], F_SETFL, flags | O_NONBLOCK);
  platform::GiveBackAtEnd();
  EXPECT_NE(fcntl(pair[0], F_GETFL) & O_NONBLOCK, 0);
  close(pair[0]);
  close(pair[1]);
}

TEST(HostSerialLineTest, PlainFileTakesOutputAndIsNotTakenForAHangUp) {
  char path[] = "/tmp/hgears-line-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "in", 2), 2);
  close(fd);
  {
    HostSerialLine line(path);
    ASSERT_TRUE(line.Open());
    EXPECT_EQ(Drain(line, 2), "in");
    line.Poll();
    EXPECT_FALSE(line.HungUp());
    EXPECT_TRUE(line.Modem().dcd);
    line.Transmit('o');
    line.Transmit('k');
  }
  char got[8] = {};
  const int check = open(path, O_RDONLY);
  EXPECT_EQ(read(check, got, sizeof got), 4);
  EXPECT_EQ(std::string(got, 4), "inok");
  close(check);
  unlink(path);
}

TEST(HostSerialLineTest, DescriptorOrDeviceThatIsNotThereCannotBeOpened) {
  const int directory = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  const std::pair<std::string, int> cases[] = {
      {"/nonexistent/ttyS9", ENOENT}, {"", ENOENT},         {"fd:987", EBADF},
      {"fd:x", EBADF},                {"fd:", EBADF},        {"fd:-1", EBADF},
      {"/tmp", EISDIR},               {"fd:" + std::to_string(directory), EISDIR},
  };
  for (const auto& [where, error] : cases) {
    HostSerialLine line(where);
    EXPECT_FALSE(line.Open()) << where;
    EXPECT_EQ(line.OpenError(), error) << where;
    EXPECT_EQ(line.Name(), where);
  }
  close(directory);
}

TEST(HostSerialLineTest, DescriptorNotOpenWhenTheLineWasMadeIsNeverTakenLater) {
  char path[] = "/tmp/hgears-line-XXXXXX";
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const std::string where = "fd:" + std::to_string(pair[0]);
  close(pair[0]);
  HostSerialLine notOpen(where);
  // The number goes to a file of the run's own before the port is opened.
  const int own = mkstemp(path);
  ASSERT_EQ(own, pair[0]);
  EXPECT_FALSE(notOpen.Open());
  EXPECT_EQ(notOpen.OpenError(), EBADF);

  // Open when the line was made, then closed and the number reused.
  HostSerialLine replaced("fd:" + std::to_string(own));
  close(own);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  ASSERT_EQ(pair[0], own);
  EXPECT_FALSE(replaced.Open());
  EXPECT_EQ(replaced.OpenError(), EBADF);
  close(pair[0]);
  close(pair[1]);
  unlink(path);
}

// A peer that reads only once we are gone gets every byte: what the kernel
// took is held for it, and bytes are written together, not one by one.
TEST(HostSerialLineTest, SocketpairReadLaterGetsEveryByteWithoutWaiting) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  std::string sent;
  for (int i = 0; i < 3000; ++i) sent += static_cast<char>('a' + i % 26);
  {
    HostSerialLine line("fd:" + std::to_string(pair[0]));
    ASSERT_TRUE(line.Open());
    line.Configure({1, 0x03});
    for (char c : sent) {
      for (int tries = 0; tries < 1000 && !line.CanTransmit(); ++tries) {
        usleep(100);
        line.Poll();
      }
      ASSERT_TRUE(line.CanTransmit());
      line.Transmit(static_cast<std::uint8_t>(c));
      line.Poll();
    }
    line.Close();
  }
  std::string got(sent.size() + 1, '\0');
  EXPECT_EQ(recv(pair[1], got.data(), got.size(), MSG_DONTWAIT), static_cast<ssize_t>(sent.size()));
  got.resize(sent.size());
  EXPECT_EQ(got, sent);
  close(pair[0]);
  close(pair[1]);
}

TEST(HostSerialLineTest, PipeTakesOutputAndItsGoneReaderIsAHangUpNotASignal) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  const int flags = fcntl(ends[1], F_GETFL);
  {
    HostSerialLine line("fd:" + std::to_string(ends[1]));
    ASSERT_TRUE(line.Open());
    line.Poll();  // the writing end cannot be read: no input, and no hang-up
    EXPECT_FALSE(line.HungUp());
    EXPECT_FALSE(line.Receive().has_value());
    line.Transmit('o');
    line.Transmit('k');
    EXPECT_EQ(ReadFarEnd(line, ends[0], 2), "ok");
    close(ends[0]);
    line.Transmit('!');
    line.Close();  // SIGPIPE would end the test here
    EXPECT_TRUE(line.HungUp());
  }
  EXPECT_EQ(fcntl(ends[1], F_GETFL), flags);
  close(ends[1]);
}

TEST(MachineForHostTest, ComWithoutADeviceHasNoUart) {
  Pty pty;
  ASSERT_GE(pty.slave, 0);
  auto machine = platform::MachineForHost(platform::Environment::Of(
      {{"HGEARS_COM1", "/nonexistent/tty"}, {"HGEARS_COM2", pty.slavePath}, {"HGEARS_COM3", "fd:987"},
       {"HGEARS_COM4", "/nonexistent/tty4"}}));
  EXPECT_EQ(machine->In(0x3FA), 0xFF);
  EXPECT_EQ(machine->In(0x2FA), 0x01);  // a UART, nothing pending
  EXPECT_EQ(machine->In(0x3EA), 0xFF);
  EXPECT_EQ(machine->In(0x2EA), 0xFF);
}

}  // namespace
