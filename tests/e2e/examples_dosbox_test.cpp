// The installed DOS door example: socat-listener.sh runs door.sh, which runs
// hgears and then dosbox-door.sh, DOSBox headless with the caller's own
// connection as the DOS side's COM2 and drive C: mounted where
// HGEARS_DRIVE_C puts it. HELLODOS.BAT, the DOS door, sends the DOOR.SYS
// that hgears wrote, so the caller gets the banner and then exactly those
// bytes, and the logout's record reaches the door log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "examples_support.h"
#include "line_support.h"

namespace {

using examples_test::InstalledExample;

TEST(ExampleDosDoor, DosboxTalksToTheCallerOnTheInheritedConnection) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const auto doorDir = board.dir.Path() / "DOORS" / "HELLODOS";
  std::filesystem::create_directories(doorDir);
  // The DOS door goes into its directory, as its header says.
  std::filesystem::copy_file(InstalledExample("HELLODOS.BAT"), doorDir / "HELLODOS.BAT");

  const std::string socatLog = board.dir / "socat.log";
  auto env = examples_test::BoardEnvironment(board);
  env["DOOR_COM"] = "2";
  env["DOOR_TYPE"] = "GAP";
  env["DOOR_DIR"] = "C:\\DOORS\\HELLODOS";
  env["DOOR_NUMBER"] = "3";
  env["DOOR_COMMAND"] = InstalledExample("dosbox-door.sh");
  env["DOSBOX_HOME"] = board.dir / "dosbox";
  env["LISTEN_PORT"] = "0";
  env["LISTEN_LOG"] = socatLog;
  examples_test::FrontEnd listener({InstalledExample("socat-listener.sh")}, env, board.dir / "front-end.out");
  const int port = examples_test::SocatPort(socatLog);
  ASSERT_NE(port, 0) << testing_support::ReadFile(board.dir / "front-end.out");

  const int caller = examples_test::Connect(port);
  ASSERT_GE(caller, 0);
  const std::string got = line_test::ReadToEnd(caller, 30'000);
  close(caller);

  const std::string dropFile = (doorDir / "DOOR.SYS").string();
  ASSERT_TRUE(testing_support::Exists(dropFile)) << got << testing_support::ReadFile(board.dir / "front-end.out");
  const std::string minutes = examples_test::DropFileLine(dropFile, 19);
  EXPECT_EQ(got, examples_test::Banner(minutes) + testing_support::ReadFile(dropFile))
      << testing_support::ReadFile(board.dir / "dosbox/dosbox.log");
  const auto log = door_cycle::Lines(testing_support::ReadFile(board.HostFile("hgeardor.log")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].rfind("3 ", 0), 0u) << log[1];
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
}

}  // namespace
