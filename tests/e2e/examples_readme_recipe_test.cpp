// The installed README's recipe for the examples on a fresh machine, run as
// it is written, as root: it creates the board's user bbs, makes the board
// as that user, installs the door scripts into a bin directory that is not
// there yet and starts socat-listener.sh on every address. It runs in a
// mount and network namespace of its own, where /etc (for useradd), /srv and
// /var/log are the test's own, /usr/share/doc is the installed tree's and
// port 2323 is free, so the machine is left as it was. A caller connects
// there: it gets the made board's banner and the hello door, whose logout
// is counted as door 4 and ranked by the nightly bulletin as the made
// board's Hello Door; every file in the board is bbs's.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "examples_support.h"
#include "support/temp_dir.h"

namespace {

// The shell block after `lead` in a Markdown file.
std::string BlockAfter(const std::string& markdown, const std::string& lead) {
  const std::size_t at = markdown.find(lead);
  if (at == std::string::npos) return "";
  const std::size_t start = markdown.find("```sh\n", at);
  const std::size_t end = markdown.find("```\n", start + 6);
  return start == std::string::npos || end == std::string::npos
             ? ""
             : markdown.substr(start + 6, end - start - 6);
}

uid_t UidIn(const std::string& passwd, const std::string& name) {
  std::istringstream lines(testing_support::ReadFile(passwd));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(name + ":", 0) == 0)
      return static_cast<uid_t>(std::stoul(line.substr(line.find(':', name.size() + 1) + 1)));
  }
  return 0;
}

TEST(ExampleReadmeRecipe, RunsAsWrittenOnAFreshMachine) {
  const std::string readme = testing_support::ReadFile(std::string(HGEARS_INSTALLED_DIR) +
                                                       "/share/doc/hatchgear/README.md");
  std::string recipe = BlockAfter(readme, "On a fresh machine, as root:");
  ASSERT_NE(recipe.find("useradd "), std::string::npos) << recipe;
  // The last line starts the listener, which stays in the foreground: here
  // it goes to the background, and the caller connects.
  while (!recipe.empty() && recipe.back() == '\n') recipe.pop_back();
  ASSERT_NE(recipe.rfind("./socat-listener.sh"), std::string::npos) << recipe;
  testing_support::TempDir scratch;
  std::filesystem::create_directory(scratch / "srv");
  const std::string script =
      "cp -a /etc \"$0/etc\"\n"
      "mount --bind \"$0/etc\" /etc\n"
      "mount --bind \"$0/srv\" /srv\n"
      "mount -t tmpfs none /var/log\n"
      "mount --bind \"$1/share/doc\" /usr/share/doc\n"
      "ip link set lo up\n" +
      recipe + " >\"$0/listener.out\" 2>&1 &\n" +
      "listener=$!\n"
      "socat -u TCP:127.0.0.1:2323,retry=200,interval=0.1 CREATE:\"$0/got\"\n"
      "kill $listener\n"
      // The nightly bulletin, as the board's user.
      "runuser -u bbs -- env GTPATH=/srv/bbs/c/GT hgearlog 100\n";
  testing_support::ProgramRun run;
  run.command = {"unshare",
                 "--mount",
                 "--propagation",
                 "private",
                 "--net",
                 "--",
                 "/bin/sh",
                 "-e",
                 "-c",
                 script,
                 scratch.Path().string(),
                 HGEARS_INSTALLED_DIR};
  run.env = {{"PATH", examples_test::InstalledBin() + ":/usr/sbin:/usr/bin:/sbin:/bin"},
             {"TERM", "dumb"},
             {"HELLO_DOOR_WAIT", "1"}};  // no Enter from this caller
  run.timeoutSeconds = 120;
  const auto result = testing_support::RunProgram(run);
  const std::string board = scratch / "srv/bbs/c";
  const std::string dropFile = board + "/DOORS/HELLO/DOOR32.SYS";
  ASSERT_EQ(result.exitCode, 0) << result.output;
  ASSERT_TRUE(testing_support::Exists(dropFile))
      << result.output << testing_support::ReadFile(scratch / "listener.out");

  const std::string minutes = examples_test::DropFileLine(dropFile, 9);
  EXPECT_EQ(testing_support::ReadFile(scratch / "got"),
            examples_test::Banner(minutes, "The Demo Board") +
                examples_test::HelloDoorText("JOHN DOE", minutes));
  const auto log = door_cycle::Lines(testing_support::ReadFile(board + "/GT/hgeardor.log"));
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].rfind("4 ", 0), 0u) << log[1];

  // The bulletin ranks the door by its name in the made board's door list.
  const std::string ranked = testing_support::ReadFile(board + "/GT/BULL/100");
  EXPECT_NE(ranked.find("Hello Door ("), std::string::npos) << ranked;
  EXPECT_EQ(ranked.find("Galactic Trader ("), std::string::npos) << ranked;

  const uid_t bbs = UidIn(scratch / "etc/passwd", "bbs");
  ASSERT_NE(bbs, 0u);
  for (const std::string& written : {board, scratch / "srv/bbs/log"})
    examples_test::ExpectOwnedByBoardUser(written, bbs);
}

}  // namespace
