// A door behind a socat front end, as a board on Linux runs one: socat takes
// the caller's TCP connection on a loopback port and starts the door script,
// which hands the connection to hgears as fd:3 and then talks to the caller
// itself. The caller gets the banner and then the script's text, whole and
// in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

#include "line_support.h"

namespace {

TEST(SocatFrontEnd, CallerGetsTheBannerAndThenTheDoorsOwnOutput) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const std::string script = board.dir / "door.sh";
  testing_support::WriteFile(script, std::string("exec 3<&0\n") +
                                         "HGEARS_COM2=fd:3 faketime --exclude-monotonic -f '" + line_test::kWhen +
                                         "' \"$HGEARS\" GAP 'C:\\DOORS\\GAME' </dev/null >hgears.out 2>&1\n" +
                                         "echo 'The door takes over.'\n");
  const std::string log = board.dir / "socat.log";

  testing_support::ProgramRun frontEnd;
  frontEnd.command = {"socat", "-d", "-d", "-lf", log, "TCP-LISTEN:0,bind=127.0.0.1", "EXEC:sh " + script};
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
  testing_support::ProgramResult ended;
  std::thread running([&] { ended = testing_support::RunProgram(frontEnd); });

  std::string got;
  const int port = line_test::SocatPort(log);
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

}  // namespace
