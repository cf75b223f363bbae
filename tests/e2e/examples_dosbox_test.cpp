// The installed DOS door example: socat-listener.sh runs door.sh, whose
// door run has dosbox-door.sh as the door's command: DOSBox headless with the caller's own
// connection as the DOS side's COM2 and drive C: mounted where
// HGEARS_DRIVE_C puts it, all as the board's user. HELLODOS.BAT, the DOS
// door, sends the DORINFO1.DEF that hgears wrote for door type RBBS, so the
// caller gets the banner and then exactly those bytes, and never the
// password; the logout's record reaches the door log, and the session log
// records the door's exit.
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

  examples_test::GiveToBoardUser(board.dir.Path());

  const std::string socatLog = board.dir / "socat.log";
  auto env = examples_test::BoardEnvironment(board);
  // As dosbox-door.sh's header says.
  env["DOOR_TYPE"] = "RBBS";
  env["DOOR_DIR"] = "C:\\DOORS\\HELLODOS";
  env["DOOR_NUMBER"] = "5";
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

  const std::string dropFile = (doorDir / "DORINFO1.DEF").string();
  ASSERT_TRUE(testing_support::Exists(dropFile)) << got << testing_support::ReadFile(board.dir / "front-end.out");
  const std::string minutes = examples_test::DropFileLine(dropFile, 12);
  EXPECT_EQ(got, examples_test::Banner(minutes) + testing_support::ReadFile(dropFile))
      << testing_support::ReadFile(board.dir / "dosbox/dosbox.log");
  EXPECT_EQ(examples_test::DropFileLine(dropFile, 7), "JOHN");
  for (const char* secret : {"SECRET", "PASSWORD"}) EXPECT_EQ(got.find(secret), std::string::npos) << secret;
  const auto log = door_cycle::Lines(testing_support::ReadFile(board.HostFile("hgeardor.log")));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].rfind("5 ", 0), 0u) << log[1];
  EXPECT_FALSE(testing_support::Exists(board.HostFile("hgeardor.tim")));
  // The door run waited for DOSBox and all it started before it recorded the session.
  const std::string sessions = testing_support::ReadFile(board.HostFile("hgeardor.jsonl"));
  EXPECT_EQ(std::count(sessions.begin(), sessions.end(), '\n'), 1) << sessions;
  EXPECT_NE(sessions.find("\"door\":5,\"type\":\"RBBS\""), std::string::npos) << sessions;
  EXPECT_NE(sessions.find("\"ended\":\"exited\",\"status\":0,"), std::string::npos) << sessions;
  for (const char* written : {"GT", "DOORS", "log", "dosbox"}) examples_test::ExpectOwnedByBoardUser(board.dir / written);
}

}  // namespace
