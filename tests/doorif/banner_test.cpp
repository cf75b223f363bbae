// The caller banner on a scripted line: the bytes the caller gets, the local
// lines, and what happens when the port cannot be opened or stops taking bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/ansi_colours.h"
#include "doorif/serial/caller_banner.h"
#include "doorif/serial/serial_driver.h"
#include "platform/pc/machine.h"
#include "support/test_run.h"

namespace {

using testing_support::TestRun;

// A remote caller on COM2 at 2400 baud, with a machine and driver in the run.
class BannerTest : public ::testing::Test {
 protected:
  BannerTest() {
    auto line = std::make_unique<platform::ScriptedLine>();
    line_ = line.get();
    machine_.AttachLine(2, std::move(line));
    driver_ = hgears::InitSerialDriver(machine_, run_.exitHooks);
    run_->services.machine = &machine_;
    run_->services.serial = driver_.get();
    run_->host.portNumber = 2;
    run_->host.colourHF = 14;
    run_->host.colourOF = 3;
    run_->host.colourWR = 11;
    run_->host.colourWU = 10;
    run_->settings.boardName = "The Harbour BBS";
    run_->call.callerBaud = 2400;
    run_->call.firstName = "Joe";
    run_->call.minutesLeft = 45;
    run_->Console().GotoXY(30, 12);
  }
  void GiveAnsi() {
    for (int c = 1; c <= 15; ++c) run_->call.ansiColour[static_cast<std::size_t>(c)] = common::AnsiColour(c);
  }
  std::string Sent() const {
    const auto data = line_->SentData();
    return std::string(data.begin(), data.end());
  }

  TestRun run_;
  platform::Machine machine_;
  platform::ScriptedLine* line_;
  std::unique_ptr<hgears::SerialDriver> driver_;
};

constexpr const char* kYellow = "\x1b[1;33m";
constexpr const char* kCyan = "\x1b[0;36m";
constexpr const char* kGreen = "\x1b[1;32m";
constexpr const char* kWhite = "\x1b[1;37m";
constexpr const char* kGrey = "\x1b[0m";
constexpr const char* kDark = "\x1b[1;30m";

std::string ThreeLineBanner(bool ansi) {
  auto c = [ansi](const char* colour) { return ansi ? std::string(colour) : std::string(); };
  const std::string product = c(kYellow) + "Hatchgear v2.10" + c(kCyan) + " of " + c(kYellow) + "3/18/1991" + c(kCyan);
  return "\r\n\r\n" +
         c(kWhite) + "\xDC\xDB\xDF" + c(kGrey) + "\xDF\xDB\xDB\xDF" + c(kDark) + "\xDF\xDB\xDC" + c(kGrey) + " \xDD " +
         product + " - preparing your door, a moment\r\n" +
         c(kWhite) + "\xDF\xDB\xDC" + c(kGrey) + "\xDC\xDB\xDB\xDC" + c(kDark) + "\xDC\xDB\xDF" + c(kGrey) + " \xDD " +
         c(kYellow) + "The Harbour BBS\r\n" +
         "           " + c(kGrey) + "\xDD " + c(kCyan) + "You will have " + c(kYellow) + "45" + c(kCyan) +
         " minutes in this door, " + c(kYellow) + "Joe" + c(kCyan) + "." + c(kGrey) + "\r\n" +
         "\r\n";
}

TEST_F(BannerTest, ThreeLineFormForAnAnsiCaller) {
  GiveAnsi();
  hgears::ShowCallerBanner(run_.Run(), false);
  EXPECT_EQ(Sent(), ThreeLineBanner(true));
  EXPECT_EQ(line_->SentBytes().front().format, (platform::LineFormat{48, 0x03}));
  EXPECT_TRUE(line_->Dtr());
  EXPECT_FALSE(driver_->Port(2).isOpen);
  EXPECT_EQ(run_.Row(19).substr(5, 21), " \x19 COM2: 2400 baud \x19 ");
  EXPECT_EQ(run_.Screen().At(6, 19).attribute, 11);
  EXPECT_EQ(run_.Row(21).substr(3, 28), "\xDC\xDB\xDF\xDF\xDB\xDB\xDF\xDF\xDB\xDC \xDD Hatchgear v2.10");
  EXPECT_EQ(run_.Row(23).substr(3, 16), "           \xDD You");
  EXPECT_EQ(run_->Console().WhereX(), 30);
  EXPECT_EQ(run_->Console().WhereY(), 12);
}

TEST_F(BannerTest, CallerWithoutAnsiGetsTheSameLinesWithoutEscapes) {
  hgears::ShowCallerBanner(run_.Run(), false);
  EXPECT_EQ(Sent(), ThreeLineBanner(false));
  // Off a terminal the local echo is the text of the lines.
  const std::string out = run_.ConsoleText();
  EXPECT_NE(out.find(" - preparing your door, a moment\n"), std::string::npos) << out;
}

// The board's and the caller's names come from the host's files: their
// control bytes go out as blanks, to the caller and on the sysop's screen.
TEST_F(BannerTest, NamesGoOutAsText) {
  GiveAnsi();
  run_->settings.boardName = "The\r\nHarbour";
  run_->call.firstName = "Jo\x1b[2J\x07";
  hgears::ShowCallerBanner(run_.Run(), false);
  EXPECT_NE(Sent().find(std::string(kYellow) + "The  Harbour\r\n"), std::string::npos);
  EXPECT_NE(Sent().find(std::string(kYellow) + "Jo [2J " + kCyan + "." + kGrey + "\r\n"), std::string::npos);
  EXPECT_EQ(run_.Row(19).substr(5, 21), " \x19 COM2: 2400 baud \x19 ");  // not cleared
  EXPECT_EQ(run_.Row(22).substr(16, 12), "The  Harbour");
  EXPECT_EQ(run_.Row(23).substr(55, 8), "Jo [2J .");
}

TEST_F(BannerTest, OneLineFormEndsWithoutAnEmptyLine) {
  GiveAnsi();
  run_->host.colourOF = 0;  // a colour of 0 gives no escape
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(Sent(), std::string("\r\n\r\n") + kGreen + " \xFE " + kYellow + "Hatchgear v2.10 of " + kYellow +
                        "3/18/1991" + kGrey + "\r\n");
  EXPECT_EQ(run_->Console().WhereY(), 12);
}

TEST_F(BannerTest, ColoursOutsideThePcRangeGiveNoEscape) {
  GiveAnsi();
  run_->host.colourWU = 16;
  run_->host.colourHF = -1;
  run_->host.colourOF = 255;
  hgears::ShowCallerBanner(run_.Run(), true);
  // Only the reset at the end: the caller has ANSI.
  EXPECT_EQ(Sent(), "\r\n\r\n \xFE Hatchgear v2.10 of 3/18/1991\x1b[0m\r\n");
}

// A speed past 16 bits is the speed the port runs at and the one shown; a
// speed the UART cannot run at is refused by its whole number.
TEST_F(BannerTest, SpeedsAbove65535AreTakenWhole) {
  run_->call.callerBaud = 115200;
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(line_->SentBytes().front().format, (platform::LineFormat{1, 0x03}));
  EXPECT_EQ(run_.Row(19).substr(5, 23), " \x19 COM2: 115200 baud \x19 ");

  run_->call.callerBaud = 230400;
  run_->Console().GotoXY(30, 12);
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(run_.Row(20).substr(6, 38), "  Unable to open COM2: at 230400 baud!");
}

TEST_F(BannerTest, LocalCallerTouchesNothing) {
  run_->call.callerBaud = 0;
  hgears::ShowCallerBanner(run_.Run(), false);
  EXPECT_EQ(line_->ConfigureCount(), 0);
  EXPECT_FALSE(line_->Dtr());
  EXPECT_EQ(run_.ConsoleText(), "");
  EXPECT_EQ(run_->Console().WhereX(), 30);
}

TEST_F(BannerTest, PortThatCannotBeOpenedGivesTheRedLine) {
  for (std::int16_t port : {0, 5, 3}) {  // COM3 has no UART behind it
    run_->host.portNumber = port;
    hgears::ShowCallerBanner(run_.Run(), false);
    const std::string expected = "  Unable to open COM" + std::to_string(port) + ": at 2400 baud!";
    EXPECT_EQ(run_.Row(20).substr(6, expected.size()), expected);
    EXPECT_EQ(run_.Screen().At(7, 20).attribute, 12);
    EXPECT_EQ(run_->Console().WhereY(), 21);  // the cursor is not put back
    EXPECT_EQ(run_->Console().TextAttribute() & 0x0F, 7);
    run_->Console().GotoXY(30, 12);
  }
  EXPECT_TRUE(line_->SentBytes().empty());
}

TEST_F(BannerTest, RunWithoutASerialDriverGivesTheRedLine) {
  run_->services.serial = nullptr;
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(run_.Row(20).substr(6, 36), "  Unable to open COM2: at 2400 baud!");
}

TEST_F(BannerTest, DeadPortAbandonsTheBannerInsteadOfHanging) {
  line_->StallTransmitter(true);
  driver_->Port(2).txSize = 3;  // room for two characters, then every offer times out
  hgears::ShowCallerBanner(run_.Run(), false);
  // First byte in the UART, two queued, then ten refusals of 1000 ms each, and
  // the drain's 1000 ms.
  EXPECT_EQ(machine_.Milliseconds(), 11000u);
  EXPECT_FALSE(driver_->Port(2).isOpen);
  EXPECT_TRUE(line_->Dtr());
  EXPECT_EQ(run_->Console().WhereY(), 12);
  // The console says so: all but the byte in the UART stayed behind.
  const std::string said = "  COM2: " + std::to_string(ThreeLineBanner(false).size() - 1) +
                           " banner bytes did not reach the line: it took none for a second";
  EXPECT_EQ(run_.Row(20).substr(6, said.size()), said);
  EXPECT_EQ(run_.Screen().At(7, 20).attribute, 12);
}

// A line that stops taking bytes once the banner is queued: the drain gives
// up after its second, and the console counts what stayed behind.
TEST_F(BannerTest, BannerLeftInTheDrainIsCounted) {
  line_->StallTransmitter(true);
  hgears::ShowCallerBanner(run_.Run(), true);
  const std::string banner = "\r\n\r\n \xFE Hatchgear v2.10 of 3/18/1991\r\n";
  const std::string said = "  COM2: " + std::to_string(banner.size() - 1) +
                           " banner bytes did not reach the line: it took none for a second";
  EXPECT_EQ(run_.Row(20).substr(6, said.size()), said);
  EXPECT_EQ(run_->Console().WhereX(), 30);  // the cursor is put back
  EXPECT_EQ(run_->Console().WhereY(), 12);
}

TEST_F(BannerTest, ABannerThatWentOutSaysNothingMore) {
  hgears::ShowCallerBanner(run_.Run(), false);
  EXPECT_EQ(run_.Row(20), std::string(80, ' '));
  EXPECT_EQ(run_.ConsoleText().find("did not reach"), std::string::npos);
}

// GT.CNF's CM and the HGEARS_COMn the sysop set name different ports: one
// line names both, under the failure line or between the port line and the
// echo, and the banner goes where it went before.
TEST_F(BannerTest, PortWithoutItsOwnLineWhileAnotherHasOneIsNamed) {
  run_.environment.Set("HGEARS_COM2", "fd:3");
  run_->host.portNumber = 1;  // no UART behind COM1 here
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(run_.Row(20).substr(6, 36), "  Unable to open COM1: at 2400 baud!");
  const std::string named = "  GT.CNF chose COM1, which has no HGEARS_COM1; HGEARS_COM2 is set.";
  EXPECT_EQ(run_.Row(21).substr(6, named.size()), named);
  EXPECT_EQ(run_.Screen().At(7, 21).attribute, 12);
  EXPECT_NE(run_.ConsoleText().find(" baud!\n" + named + "\n"), std::string::npos) << run_.ConsoleText();

  run_.environment.Set("HGEARS_COM2", "");
  run_.environment.Set("HGEARS_COM1", "/dev/ttyUSB0");
  run_.environment.Set("HGEARS_COM4", "fd:5");
  run_->host.portNumber = 2;
  run_->Console().GotoXY(30, 12);
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(Sent(), "\r\n\r\n \xFE Hatchgear v2.10 of 3/18/1991\r\n");
  const std::string two = "  GT.CNF chose COM2, which has no HGEARS_COM2; HGEARS_COM1,4 are set.";
  EXPECT_EQ(run_.Row(20).substr(6, two.size()), two);
  EXPECT_EQ(run_.Row(21).substr(3, 18), " \xFE Hatchgear v2.10");  // the echo below it
  run_.environment.Set("HGEARS_COM3", "/dev/ttyS9");
  hgears::ShowCallerBanner(run_.Run(), true);  // the widest line: three other ports
  const std::string all = "  GT.CNF chose COM2, which has no HGEARS_COM2; HGEARS_COM1,3,4 are set.";
  EXPECT_EQ(run_.Row(19).substr(5, 21), " \x19 COM2: 2400 baud \x19 ");
  EXPECT_EQ(run_.Row(20).substr(6), all + std::string(74 - all.size(), ' '));
  EXPECT_EQ(run_.Screen().At(7, 20).attribute, 14);
  EXPECT_EQ(run_->Console().WhereY(), 12);
}

TEST_F(BannerTest, NoPortLineWhenThePortHasItsOwnLineOrNoOtherIsSet) {
  run_.environment.Set("HGEARS_COM1", "fd:4");
  run_.environment.Set("HGEARS_COM2", "fd:3");
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(Sent(), "\r\n\r\n \xFE Hatchgear v2.10 of 3/18/1991\r\n");
  run_.environment.Set("HGEARS_COM1", "");
  run_.environment.Set("HGEARS_COM2", "");
  run_->host.portNumber = 3;
  hgears::ShowCallerBanner(run_.Run(), true);
  EXPECT_EQ(run_.ConsoleText().find("GT.CNF chose"), std::string::npos) << run_.ConsoleText();
}

}  // namespace
