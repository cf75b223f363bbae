// BBSDEV.DRP through the built hgears, byte for byte, for the three ways a
// door reaches its caller: a socket the front end hands down (fd:N), a line
// that becomes the door's standard input and output (a pty behind COM2) and
// no line (a local caller); its mode, what it never holds, and a caller's
// name that is no plain ASCII.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "door_cycle_support.h"
#include "line_support.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;

constexpr const char* kWhen = "1991-12-21 14:05:09";

// The nineteen lines for JOHN DOE (record 2, 55 minutes left from 14:05:09,
// ANSI, node 1) on a board of default settings, with the line's two.
std::string Drp(const std::string& commType, const std::string& parameter, const std::string& name = "JOHN DOE",
                const std::string& deadline = "1991-12-21T15:00:09Z") {
  return "1.0\r\n" + commType + "\r\n" + parameter + "\r\n" + name +
         "\r\n2\r\n80\r\n24\r\nY\r\nN\r\n\r\n" + deadline +
         "\r\nIBM437\r\nen-US\r\nGT Power 16.00; Hatchgear 2.10\r\n\r\n\r\n50\r\n1\r\nY\r\n";
}

using line_test::FarEnd;

class BbsdevDrpEndToEnd : public ::testing::Test {
 protected:
  BbsdevDrpEndToEnd() { board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")}); }
  std::string Path() const { return board.doorDir + "BBSDEV.DRP"; }
  std::string Drop() const { return ReadFile(Path()); }
  unsigned Mode() const {
    struct stat status {};
    EXPECT_EQ(stat(Path().c_str(), &status), 0);
    return status.st_mode & 07777;
  }
  door_cycle::Board board;
};

TEST_F(BbsdevDrpEndToEnd, LocalCallerGetsLocalAndAnOwnerOnlyFile) {
  board::CallerLine caller;
  caller.baud = "LOCAL";
  board.WriteCaller(caller);
  const auto result = board.Hgears({"bbsdev", "C:\\DOORS\\GAME"}, kWhen);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("[BBSDEV (2026 doors)]"), std::string::npos) << result.output;
  EXPECT_EQ(Drop(), Drp("local", ""));
  EXPECT_EQ(Mode(), 0600u);
}

TEST_F(BbsdevDrpEndToEnd, SocketGivesItsDescriptor) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  fcntl(pair[1], F_SETFD, FD_CLOEXEC);  // only the door's end goes to hgears
  {
    FarEnd caller(pair[1]);
    board.com2 = "fd:" + std::to_string(pair[0]);
    const auto result = board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen);
    close(pair[0]);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Drop(), Drp("socket", std::to_string(pair[0])));
  }
  close(pair[1]);
}

// A device or pty behind the port, or a descriptor that is no socket (here
// none at all): the door gets the line as its standard input and output.
TEST_F(BbsdevDrpEndToEnd, AnyOtherLineIsStandardInputAndOutput) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  {
    FarEnd caller(master);
    board.com2 = ttyname(slave);
    const auto result = board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen);
    close(slave);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(Drop(), Drp("stdio", ""));
  }
  close(master);
  board.com2 = "fd:987";
  const auto result = board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(Drop(), Drp("stdio", ""));
}

// The deadline is an instant: the door start in the host's zone, in UTC.
TEST_F(BbsdevDrpEndToEnd, DeadlineIsInUtcWhateverTheHostsZone) {
  board.env["TZ"] = "ABC-2";  // two hours east of UTC
  const auto result = board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(door_cycle::Lines(Drop()).at(10), "1991-12-21T13:00:09Z");
}

// A name of code page 437 letters and control bytes is UTF-8 with blanks;
// the caller's password (the user record's, and the caller file's word)
// appears nowhere.
TEST_F(BbsdevDrpEndToEnd, NameInUtf8WithoutControlsAndNoSecret) {
  board::CallerLine caller;
  caller.firstName = "J\x94RG\x1b[2J";
  caller.lastName = "DO\x8E";
  board.WriteCaller(caller);
  board.WriteUsers({board::User("MARY SMITH"), board::User("J\x94RG\x1b[2J DO\x8E")});
  const auto result = board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const std::string drop = Drop();
  EXPECT_EQ(drop, Drp("stdio", "", "J\xC3\xB6RG [2J DO\xC3\x84"));
  EXPECT_EQ(drop.find("SECRET"), std::string::npos);
  EXPECT_EQ(drop.find("PASSWORD"), std::string::npos);
}

// A file replaced whole ends 0600 whatever its old mode; one shared under a
// second name is written through and made 0600 too.
TEST_F(BbsdevDrpEndToEnd, ReplacedFileEndsOwnerOnly) {
  testing_support::WriteFile(Path(), "old caller\r\n");
  ASSERT_EQ(chmod(Path().c_str(), 0664), 0);
  ASSERT_EQ(board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen).exitCode, 0);
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(Drop(), Drp("stdio", ""));

  const std::string second = board.doorDir + "SHARED.DRP";
  ASSERT_EQ(link(Path().c_str(), second.c_str()), 0);
  ASSERT_EQ(chmod(Path().c_str(), 0644), 0);
  ASSERT_EQ(board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen).exitCode, 0);
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(ReadFile(second), Drp("stdio", ""));
}

// What the door start wrote reads back through --show with nothing flagged.
TEST_F(BbsdevDrpEndToEnd, ShowFindsNothingInWhatWasWritten) {
  ASSERT_EQ(board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen).exitCode, 0);
  testing_support::ProgramRun show;
  show.command = {testing_support::HgearsBinary(), "--show", Path()};
  const auto result = testing_support::RunProgram(show);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("BBSDEV.DRP, version 1.0 (19 lines)"), std::string::npos) << result.output;
}

// A file its readers refuse is a fault, and --show ends with 1; a newer
// minor version's line at the end is a note, and leaves it at 0.
TEST_F(BbsdevDrpEndToEnd, ShowFlagsWhatReadersRefuse) {
  ASSERT_EQ(board.Hgears({"BBSDEV", "C:\\DOORS\\GAME"}, kWhen).exitCode, 0);
  const std::string written = Drop();
  auto show = [this](const std::string& bytes) {
    testing_support::WriteFile(Path(), bytes);
    testing_support::ProgramRun run;
    run.command = {testing_support::HgearsBinary(), "--show", "--json", Path()};
    return testing_support::RunProgram(run);
  };
  const auto bom = show("\xEF\xBB\xBF" + written);
  EXPECT_EQ(bom.exitCode, 1);
  EXPECT_NE(bom.output.find("{\"severity\":\"fault\",\"text\":\"begins with a byte-order mark"), std::string::npos)
      << bom.output;
  const auto minor = show("1.1" + written.substr(3) + "a later line\r\n");
  EXPECT_EQ(minor.exitCode, 0);
  EXPECT_NE(minor.output.find("{\"severity\":\"note\",\"text\":\"line 20 follows"), std::string::npos) << minor.output;
  EXPECT_EQ(minor.output.find("\"fault\""), std::string::npos) << minor.output;
}

}  // namespace
