// The banner through a real host line: COM2 mapped to a pty's slave, the
// caller's side read from the master.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "common/ansi_colours.h"
#include "doorif/serial/caller_banner.h"
#include "doorif/serial/serial_driver.h"
#include "platform/host/host_machine.h"
#include "platform/pc/machine.h"
#include "support/test_run.h"

namespace {

// Prepares a pty and a run whose caller is on COM2 at 2400 baud. RunBanner sends the banner into
// the slave, and ReadMaster collects what the caller would get. When no pty can be had, the
// constructor returns early with slave_ still -1 and the run not filled in, which is what the
// ASSERT_GE checks catch.
class PtyBannerTest : public ::testing::Test {
 protected:
  PtyBannerTest() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slavePath_ = ptsname(master_);
    // The test's own look at the slave, kept open across the run.
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
    // Raw mode passes the bytes on unchanged; with output processing on, the terminal could turn
    // the banner's \r\n into \r\r\n.
    termios raw{};
    tcgetattr(master_, &raw);
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    termios slave{};
    tcgetattr(slave_, &slave);
    // Set beforehand so that a test can see the run clear it; had it been off already, that check
    // would prove nothing.
    slave.c_cflag |= HUPCL;
    tcsetattr(slave_, TCSANOW, &slave);

    // Read when RunBanner builds the machine, so a test may still replace it before that call.
    run_.environment.Set("HGEARS_COM2", slavePath_);
    run_->host.portNumber = 2;
    run_->host.colourHF = 15;
    run_->host.colourOF = 7;
    run_->host.colourWR = 14;
    run_->host.colourWU = 9;
    run_->settings.boardName = "Night Owl";
    run_->call.callerBaud = 2400;
    run_->call.firstName = "Ann";
    run_->call.minutesLeft = 7;
  }
  ~PtyBannerTest() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }

  // The door start's part: machine and driver from the environment, the
  // banner, and the end of the run.
  void RunBanner(bool oneLine) {
    auto machine = platform::MachineForHost(run_.environment);
    auto driver = hgears::InitSerialDriver(*machine, run_.exitHooks);
    run_->services.machine = machine.get();
    run_->services.serial = driver.get();
    hgears::ShowCallerBanner(run_.Run(), oneLine);
    // The hooks run while machine and driver still exist. Both are locals, so the pointers to them
    // in the services are cleared before they go out of scope.
    run_.exitHooks.RunAll();
    run_->services.serial = nullptr;
    run_->services.machine = nullptr;
  }
  std::string ReadMaster() const {
    std::string got;
    pollfd ready{master_, POLLIN, 0};
    // Up to 500 ms for the first bytes, then 50 ms for more after each read. Silence ends the
    // loop, so an empty result means that nothing came in that time.
    int waitMs = 500;
    while (poll(&ready, 1, waitMs) == 1 && (ready.revents & POLLIN)) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
      waitMs = 50;
    }
    return got;
  }

  testing_support::TestRun run_;
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

std::string Banner(bool ansi) {
  auto c = [ansi](int colour) { return ansi ? std::string(common::AnsiColour(colour)) : std::string(); };
  const std::string product = c(15) + "Hatchgear v2.10" + c(7) + " of " + c(15) + "3/18/1991" + c(7);
  return "\r\n\r\n" + c(15) + "\xDC\xDB\xDF" + c(7) + "\xDF\xDB\xDB\xDF" + c(8) + "\xDF\xDB\xDC" + c(7) + " \xDD " +
         product + " - preparing your door, a moment\r\n" + c(15) + "\xDF\xDB\xDC" + c(7) + "\xDC\xDB\xDB\xDC" +
         c(8) + "\xDC\xDB\xDF" + c(7) + " \xDD " + c(15) + "Night Owl\r\n" + "           " + c(7) + "\xDD " + c(7) +
         "You will have " + c(15) + "7" + c(7) + " minutes in this door, " + c(15) + "Ann" + c(7) + "." + c(7) + "\r\n\r\n";
}

TEST_F(PtyBannerTest, AnsiCallerGetsTheBannerAndStaysConnectedAt2400) {
  ASSERT_GE(slave_, 0);
  // The filled colour table makes this an ANSI caller; the next test leaves it empty and gets no
  // escapes.
  for (int c = 1; c <= 15; ++c) run_->call.ansiColour[static_cast<std::size_t>(c)] = common::AnsiColour(c);
  RunBanner(false);
  EXPECT_EQ(ReadMaster(), Banner(true));
  // Readable after the run has ended because slave_ is a descriptor of the test's own.
  termios after{};
  ASSERT_EQ(tcgetattr(slave_, &after), 0);
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);  // closing the line does not drop DTR
  EXPECT_EQ(run_.Row(19).substr(5, 21), " \x19 COM2: 2400 baud \x19 ");
}

TEST_F(PtyBannerTest, CallerWithoutAnsiGetsTheSameLinesWithoutEscapes) {
  ASSERT_GE(slave_, 0);
  RunBanner(false);
  EXPECT_EQ(ReadMaster(), Banner(false));
  // A second run on the same pty, with a new machine and driver. ReadMaster has already taken the
  // first banner, so just the one-line form is left to read.
  RunBanner(true);
  EXPECT_EQ(ReadMaster(), "\r\n\r\n \xFE Hatchgear v2.10 of 3/18/1991\r\n");
}

TEST_F(PtyBannerTest, ComWithoutADeviceGivesTheRedLineAndTheRunGoesOn) {
  // Replaces the pty's path, so the open fails. The message must reach both the screen and the
  // console text, and the master must stay silent.
  run_.environment.Set("HGEARS_COM2", "/nonexistent/ttyS1");
  RunBanner(false);
  EXPECT_EQ(run_.Row(20).substr(6, 36), "  Unable to open COM2: at 2400 baud!");
  EXPECT_NE(run_.ConsoleText().find("  Unable to open COM2: at 2400 baud!"), std::string::npos);
  EXPECT_EQ(ReadMaster(), "");
}

}  // namespace
