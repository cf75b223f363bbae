// A door behind a socat front end, as a board on Linux runs one: socat takes
// the caller's TCP connection on a loopback port and starts the door script,
// which hands the connection to hgears as fd:3 and then talks to the caller
// itself. The caller gets the banner and then the script's text, whole and
// in order, also when the caller has shut down its sending side.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

#include "line_support.h"

namespace {

// socat as the front end on a loopback port, starting the door script
// `door` (run by sh after `exec 3<&0`, hgears as "$HGEARS_RUN": on the
// caller's line as fd:3, its console in hgears.out).
testing_support::ProgramRun FrontEnd(const door_cycle::Board& board, const std::string& door) {
  const std::string script = board.dir / "door.sh";
  testing_support::WriteFile(script, std::string("exec 3<&0\n") +
                                         "HGEARS_RUN=\"HGEARS_COM2=fd:3 faketime --exclude-monotonic -f '" +
                                         line_test::kWhen + "' $HGEARS GAP 'C:\\DOORS\\GAME'" +
                                         " </dev/null >hgears.out 2>&1\"\n" + door);
  testing_support::ProgramRun frontEnd;
  // -t 30: a caller's end of sending does not end the door with it.
  frontEnd.command = {"socat", "-d", "-d", "-lf", board.dir / "socat.log", "-t", "30",
                      "TCP-LISTEN:0,bind=127.0.0.1", "EXEC:sh " + script};
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  frontEnd.env = {{"GTPATH", gtpath},
                  {"HGEARS_DRIVE_C", board.dir.Path().string()},
                  {"TERM", "dumb"},
                  {"HGEARS", testing_support::HgearsBinary()},
                  // faketime's library comes before a sanitized build's runtime
                  {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  frontEnd.workingDirectory = board.dir.Path().string();
  frontEnd.timeoutSeconds = 60;
  return frontEnd;
}

TEST(SocatFrontEnd, CallerGetsTheBannerAndThenTheDoorsOwnOutput) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  testing_support::ProgramResult ended;
  const std::string door = "eval \"$HGEARS_RUN\"\necho 'The door takes over.'\n";
  std::thread running([&] { ended = testing_support::RunProgram(FrontEnd(board, door)); });

  std::string got;
  const int port = line_test::SocatPort(board.dir / "socat.log");
  const int caller = port == 0 ? -1 : line_test::Connect(port);
  if (caller >= 0) {
    got = line_test::ReadToEnd(caller, 10'000);
    close(caller);
  }
  running.join();  // without a caller, socat is ended by its time limit
  ASSERT_NE(port, 0) << ended.output;
  ASSERT_GE(caller, 0);
  EXPECT_EQ(got, line_test::ThreeLineBanner() + "The door takes over.\n");
  EXPECT_EQ(ended.exitCode, 0) << ended.output;
  const std::string console = testing_support::ReadFile(board.dir / "hgears.out");
  EXPECT_NE(console.find("COM2: 2400 baud"), std::string::npos) << console;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
}

// The caller `socat -t 5 - TCP:...` sends its typeahead and, at the end of
// its input, shuts down its sending side, then reads for five seconds more:
// it gets the whole banner and the door's text, and the door its typeahead.
TEST(SocatFrontEnd, ACallerThatShutItsSendingSideGetsTheBanner) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  // The door starts once the caller's typeahead and the end of its sending are in.
  const std::string door = "sleep 0.5\neval \"$HGEARS_RUN\"\necho 'The door takes over.'\ncat > typed\n";
  testing_support::ProgramResult ended;
  std::thread running([&] { ended = testing_support::RunProgram(FrontEnd(board, door)); });
  const int port = line_test::SocatPort(board.dir / "socat.log");
  ASSERT_NE(port, 0);
  testing_support::ProgramRun caller;
  caller.command = {"socat", "-t", "5", "-", "TCP:127.0.0.1:" + std::to_string(port)};
  caller.input = "Y\r";
  caller.timeoutSeconds = 30;
  const testing_support::ProgramResult called = testing_support::RunProgram(caller);
  running.join();
  EXPECT_EQ(called.exitCode, 0);
  EXPECT_EQ(called.output, line_test::ThreeLineBanner() + "The door takes over.\n");
  EXPECT_EQ(ended.exitCode, 0) << ended.output;
  const std::string console = testing_support::ReadFile(board.dir / "hgears.out");
  EXPECT_EQ(console.find("did not reach"), std::string::npos) << console;
  EXPECT_EQ(testing_support::ReadFile(board.dir / "typed"), "Y\r");
}

}  // namespace
