// hgears-node as a program: its help and version, a wrong command line, a
// settings file that is wrong, and root refused unless allowed.
#include <gtest/gtest.h>

#include <unistd.h>

#include "common/product.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

// Each call is a run of its own, so the exit code and output checked belong to that command line
// alone.
testing_support::ProgramResult Node(std::vector<std::string> options) {
  testing_support::ProgramRun run;
  run.command = {testing_support::NodeBinary()};
  run.command.insert(run.command.end(), options.begin(), options.end());
  return testing_support::RunProgram(run);
}

TEST(NodeProgram, AnswersHelpAndVersionAndRefusesAWrongCommandLine) {
  const auto help = Node({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("Usage: hgears-node [--telnet | --rlogin]"), std::string::npos) << help.output;
  EXPECT_EQ(Node({"--version"}).output, "hgears-node (Hatchgear) " + std::string(common::kVersion) + "\n");
  // A command line that can't be understood exits with 2, apart from the 1 that the test below
  // expects for refused root and wrong settings.
  const auto wrong = Node({"--listen", "23"});
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.output.find("unknown option \"--listen\""), std::string::npos) << wrong.output;
}

TEST(NodeProgram, RefusesRootUnlessAllowedAndNamesWhatIsWrongInTheSettings) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root";
  testing_support::TempDir dir;
  // The same absent file is named in both runs, so they differ only in --allow-root: without it
  // the message is about root, with it about the file.
  const auto root = Node({"--settings", dir / "none.toml"});
  EXPECT_EQ(root.exitCode, 1);
  EXPECT_NE(root.output.find("refuses to run as root"), std::string::npos) << root.output;
  const auto missing = Node({"--allow-root", "--settings", dir / "none.toml"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("no settings file " + (dir / "none.toml")), std::string::npos) << missing.output;
  // The board and the node count are given but node_directory is left out, so the message has to
  // name that key.
  testing_support::WriteFile(dir / "node.toml", "board = \"/b\"\nnodes = 3\n");
  const auto wrong = Node({"--allow-root", "--settings", dir / "node.toml"});
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_NE(wrong.output.find("node_directory is missing"), std::string::npos) << wrong.output;
}

}  // namespace
