// The installed examples on the board the installed hgears-mkboard makes,
// set up as the examples' README says on a fresh machine: the board's user
// owns its home (the board's directory), makes the board as drive C:, and
// root installs door.sh and the hello door into a bin directory that is not
// there yet. socat-listener.sh, started as root with the board's directory,
// its user and the door script alone, serves a caller on the defaults: the
// banner reaches the caller, the hello door runs, the logout counts it as
// the made board's Hello Door, and every file written in the board is the
// board user's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "examples_support.h"
#include "support/temp_dir.h"

namespace {

using examples_test::InstalledExample;

testing_support::ProgramResult AsBoardUser(std::vector<std::string> command, std::map<std::string, std::string> env) {
  testing_support::ProgramRun run;
  run.command = {"setpriv", "--reuid", examples_test::kBoardUser, "--regid", examples_test::kBoardUser,
                 "--clear-groups", "--"};
  run.command.insert(run.command.end(), command.begin(), command.end());
  run.env = std::move(env);
  run.timeoutSeconds = 60;
  return testing_support::RunProgram(run);
}

TEST(ExampleMadeBoard, TheExamplesDefaultsServeACallerOnTheMadeBoard) {
  testing_support::TempDir scratch;
  const std::string bbs = scratch / "bbs";  // /srv/bbs, the board user's home
  std::filesystem::create_directory(bbs);
  ASSERT_EQ(chown(bbs.c_str(), examples_test::kBoardUid, examples_test::kBoardUid), 0);
  ASSERT_EQ(chown(scratch.Path().c_str(), examples_test::kBoardUid, examples_test::kBoardUid), 0);
  const std::map<std::string, std::string> path = {{"PATH", examples_test::InstalledBin() + ":/usr/bin:/bin"}};

  const auto made = AsBoardUser({"hgears-mkboard", bbs + "/c"}, path);
  ASSERT_EQ(made.exitCode, 0) << made.output;
  testing_support::ProgramRun install;
  install.command = {"install", "-m", "755", "-D", "-t", bbs + "/bin", "door.sh", "hello-door.py"};
  install.workingDirectory = InstalledExample("");
  const auto installed = testing_support::RunProgram(install);
  ASSERT_EQ(installed.exitCode, 0) << installed.output;

  auto env = path;
  env["BBS_DIR"] = bbs;
  env["BBS_USER"] = examples_test::kBoardUser;
  env["DOOR_SCRIPT"] = bbs + "/bin/door.sh";
  env["LISTEN_PORT"] = "0";
  env["LISTEN_LOG"] = bbs + "/socat.log";
  env["TERM"] = "dumb";
  std::string got;
  {
    examples_test::FrontEnd listener({InstalledExample("socat-listener.sh")}, env, scratch / "front-end.out");
    const int port = examples_test::SocatPort(bbs + "/socat.log");
    ASSERT_NE(port, 0) << testing_support::ReadFile(scratch / "front-end.out");
    got = examples_test::TalkToHelloDoor(port);
  }

  const std::string dropFile = bbs + "/c/DOORS/HELLO/DOOR32.SYS";
  const std::string hgearsLog = bbs + "/log/hgears.log";
  ASSERT_TRUE(testing_support::Exists(dropFile))
      << got << testing_support::ReadFile(scratch / "front-end.out")
      << (testing_support::Exists(hgearsLog) ? testing_support::ReadFile(hgearsLog) : "");
  const std::string minutes = examples_test::DropFileLine(dropFile, 9);
  EXPECT_EQ(got, examples_test::Banner(minutes, "The Demo Board") + examples_test::HelloDoorText("JOHN DOE", minutes))
      << testing_support::ReadFile(hgearsLog);
  EXPECT_EQ(testing_support::ReadFile(hgearsLog).find("door.sh: "), std::string::npos)
      << testing_support::ReadFile(hgearsLog);

  // The bulletin ranks the door by its name in the made board's door list.
  const auto bulletin = AsBoardUser({"hgearlog", "100"}, {{"PATH", path.at("PATH")},
                                                          {"GTPATH", bbs + "/c/GT"},
                                                          {"TERM", "dumb"}});
  ASSERT_EQ(bulletin.exitCode, 0) << bulletin.output;
  const std::string ranked = testing_support::ReadFile(bbs + "/c/GT/BULL/100");
  EXPECT_NE(ranked.find("Hello Door ("), std::string::npos) << ranked;
  EXPECT_EQ(ranked.find("Galactic Trader ("), std::string::npos) << ranked;

  for (const char* written : {"c", "log", "socat.log"}) examples_test::ExpectOwnedByBoardUser(bbs + "/" + written);
  struct stat script {};
  ASSERT_EQ(stat((bbs + "/bin/door.sh").c_str(), &script), 0);
  EXPECT_EQ(script.st_mode & 07777, 0755u);
}

}  // namespace
