// The installed nightly upkeep: the logrotate snippet as logrotate reads it,
// and the bulletins' service, as its timer starts it, on a board with a door
// log: hgearlog writes both bulletins.
#include <gtest/gtest.h>

#include "examples_support.h"

namespace {

using examples_test::InstalledExample;

TEST(ExampleUpkeep, LogrotateTakesTheSnippet) {
  testing_support::TempDir scratch;
  testing_support::ProgramRun run;
  // With --debug logrotate reads the snippet and tells what it would do, but rotates nothing. The
  // state file in the temporary directory keeps the run off the system's own.
  run.command = {"/usr/sbin/logrotate", "--debug", "--state", scratch / "state",
                 InstalledExample("logrotate-hatchgear")};
  const auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(result.output.find("error"), std::string::npos) << result.output;
  for (const char* log : {"hgeardor.log", "GT.LOG"}) {
    EXPECT_NE(result.output.find(std::string("considering log /srv/bbs/c/GT/") + log), std::string::npos)
        << result.output;
  }
}

TEST(ExampleUpkeep, BulletinServiceWritesTheBulletinsEachNight) {
  const std::string timer = InstalledExample("hatchgear-bulletins.timer");
  testing_support::ProgramRun calendar;
  // systemd-analyze fails on an expression it cannot parse and prints a valid one in normalized
  // form, so the check below holds however the timer spells half past four.
  calendar.command = {"systemd-analyze", "calendar", examples_test::UnitValue(timer, "OnCalendar")};
  const auto when = testing_support::RunProgram(calendar);
  EXPECT_EQ(when.exitCode, 0) << when.output;
  EXPECT_NE(when.output.find("Normalized form: *-*-* 04:30:00"), std::string::npos) << when.output;

  door_cycle::Board board;
  board.WriteGtCnf({{"DD", "C:\\GT"}});
  board::WriteDoorList(board.hostDir, {"1 [Hello_Door] C:\\DOORS\\HELLO"});
  // A start at 14:05:09 and the logout of door 1 at 14:17:40, logged as 12 whole minutes: the
  // bulletin's (12/1) is 12 minutes in one use. The underscore of Hello_Door in the list comes out
  // as a space.
  testing_support::WriteFile(board.HostFile("hgeardor.log"),
                             "I I 12 21 1991 6 14 5 9 JOHN DOE M\r\n1 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n");
  const std::string service = InstalledExample("hatchgear-bulletins.service");
  auto env = examples_test::UnitEnvironment(service);
  // The board's values replace the unit's of the same name. This has to come before UnitExecStart,
  // which expands ${NAME} and looks for the program on the PATH of the merged map.
  for (const auto& [name, value] : examples_test::BoardEnvironment(board)) env[name] = value;
  testing_support::ProgramRun run;
  run.command = examples_test::UnitExecStart(service, env);
  run.env = env;
  run.workingDirectory = board.dir.Path().string();
  const auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string bulletin = board.HostFile(env["BULLETIN"]);
  ASSERT_TRUE(testing_support::Exists(bulletin)) << result.output;
  EXPECT_NE(testing_support::ReadFile(bulletin).find("Hello Door (12/1): "), std::string::npos);
  EXPECT_TRUE(testing_support::Exists(bulletin + ".CBS"));
}

}  // namespace
