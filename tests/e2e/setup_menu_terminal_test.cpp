// The setup menu of the built hgears in a real terminal (a tmux pane of 80x25),
// and with its keys on a pipe.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"
#include "tmux_pane.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using tmux_test::Quoted;
using tmux_test::Shell;
using tmux_test::TmuxPane;

std::string Record(std::size_t size, char fill) { return std::string(size, fill); }

// A new settings file as the table of defaults makes it, with a board name and
// a lock baud put in.
std::string ExpectedSettings(const std::string& boardName, std::uint16_t lockBaud) {
  std::string bytes = Record(330, ' ');
  auto put = [&](std::size_t offset, std::initializer_list<int> values) {
    for (int v : values) bytes[offset++] = static_cast<char>(v);
  };
  put(0, {static_cast<int>(boardName.size())});
  bytes.replace(1, boardName.size(), boardName);
  put(66, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  put(80, {0});
  put(112, {0});
  put(144, {1, 0, 1, 1, lockBaud & 0xFF, lockBaud >> 8, 50, 0, 2, 0, 1, 0, 0, 1, 0x85, 0, 0, 0, 0, 0, 0,
            0, 0});
  put(207, {1, 0});
  put(289, {1, 1, 0});
  return bytes;
}

class SetupMenuE2e : public ::testing::Test {
 protected:
  SetupMenuE2e() {
    std::filesystem::create_directories(dir.Path() / "GT");
    hostDir = dir / "GT";
    board::WriteGtCnf(hostDir + "/", board::StandardGtCnf());
  }
  // hgears in the pane; afterwards its exit code and the terminal's modes go to files.
  std::string Command() const {
    return "trap : INT; cd " + Quoted(dir.Path().string()) + " && env -i PATH=/usr/bin:/bin TERM=screen GTPATH=" +
           Quoted(hostDir) + " " + Quoted(testing_support::HgearsBinary()) + "; echo $? > " +
           Quoted(rcFile) + "; stty -a > " + Quoted(sttyFile) + "; exec sleep 60";
  }
  // Waits for hgears to end; checks that the terminal is back in its cooked
  // modes with the mouse reports off, and gives the exit code.
  std::string Finished(TmuxPane& pane) {
    for (int i = 0; i < 200 && !testing_support::Exists(sttyFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string modes = ReadFile(sttyFile);
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
    EXPECT_EQ(modes.find("-icrnl"), std::string::npos) << modes;
    EXPECT_EQ(pane.MouseModes(), "00\n");
    return ReadFile(rcFile);
  }
  // hgears in the pane under bash, with `stty -g` of the terminal before it
  // starts and after it ends; `middle` runs between the end and the second
  // `stty -g`. Its process id goes to a file first.
  std::string BashScript(const std::string& middle = "") const {
    return "ulimit -c 0; cd " + Quoted(dir.Path().string()) + "; stty -g > before; " +
                               "sh -c 'echo $$ > pid; exec env -i PATH=/usr/bin:/bin TERM=screen GTPATH=" +
                               Quoted(hostDir) + " " + Quoted(testing_support::HgearsBinary()) + "'; " +
                               "echo $? > rc; " + middle + "stty -g > after; exec sleep 60";
  }
  // Waits (up to ten seconds) for a file the pane's script writes.
  std::string WaitForFile(const std::string& name) {
    const std::string path = dir / name;
    for (int i = 0; i < 200 && !testing_support::Exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // written whole
    EXPECT_TRUE(testing_support::Exists(path)) << name;
    return testing_support::Exists(path) ? ReadFile(path) : std::string();
  }
  TempDir dir;
  std::string hostDir;
  std::string rcFile = dir / "rc", sttyFile = dir / "stty";
};

TEST_F(SetupMenuE2e, ChangesTwoSettingsOnATerminalAndSavesThem) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane(Command());
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  EXPECT_EQ(pane.MouseModes(), "11\n");
  EXPECT_EQ(pane.At(17, 12, 25), "(C)onfigure Main Settings");
  EXPECT_EQ(pane.At(17, 16, 13), "(Q)uit to DOS");

  pane.Text("c");
  ASSERT_TRUE(pane.WaitFor(3, 20, "(Q)uit to main menu"));
  struct Label {
    int column, row;
    const char* text;
  } labels[] = {{2, 9, "(N)ame of BBS:"}, {3, 12, "(F)irst name:"}, {3, 14, "(G)T Version: 16.00"},
                {3, 18, "Kee(p) a LOG: TRUE"}, {58, 9, "(D)isplay: TRUE"}, {60, 12, "(A)larm:"},
                {42, 14, "Standard Secur(i)ty Level: 50"},
                {31, 17, "Ba(u)d to lock port (0 = not locked): 0"},
                {36, 18, "Recognize networ(k) if present?: TRUE"},
                {3, 21, "Enter ()'ed letter to change:"}};
  for (const auto& label : labels) EXPECT_EQ(pane.At(label.column, label.row, std::strlen(label.text)), label.text);

  pane.Text("N");
  ASSERT_TRUE(pane.WaitFor(3, 23, "Now:"));
  EXPECT_EQ(pane.At(3, 22, 5), "Was: ");
  pane.Text("The E2E Board");
  ASSERT_TRUE(pane.WaitFor(3, 23, "Now: The E2E Board"));
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(2, 9, "(N)ame of BBS: The E2E Board"));

  pane.Keys("Up F1 Left");  // keys that change nothing
  pane.Text("u");
  ASSERT_TRUE(pane.WaitFor(3, 22, "Was: 0"));
  pane.Text("19200");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor(69, 17, "19200"));
  EXPECT_EQ(pane.At(2, 9, 28), "(N)ame of BBS: The E2E Board");

  pane.Text("Q");
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  pane.Text("Q");
  ASSERT_TRUE(pane.WaitFor(7, 22, "Saving settings into " + hostDir));
  EXPECT_EQ(Finished(pane), "0\n");
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), ExpectedSettings("The E2E Board", 19200));
}

// A paste of 400 KB that neither the main menu nor the form acts on (digits,
// signs, line ends, letters no field has, arrow keys and Alt+letters) is
// read and dropped at once: Q typed after it answers as at any other time.
TEST_F(SetupMenuE2e, ALargePasteIsDroppedAndQAnswersRightAfterIt) {
  if (!tmux_test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane(Command());
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  const std::string settings = ReadFile(hostDir + "/hgears.cnf");
  std::string paste;
  while (paste.size() < 400'000) paste += "1234567890 xyzjws!@#$%^&*()-=+[]{};:,./<>?\n\x1b[A\x1bx";
  pane.Paste(paste);
  pane.Text("c");  // waits behind the whole paste
  ASSERT_TRUE(pane.WaitFor(3, 20, "(Q)uit to main menu"));
  pane.Paste(paste);
  pane.Text("q");
  ASSERT_TRUE(pane.WaitFor(17, 12, "(C)onfigure Main Settings"));
  pane.Paste(paste);
  pane.Text("q");
  ASSERT_TRUE(pane.WaitForText("Saving settings into " + hostDir));
  EXPECT_EQ(Finished(pane), "0\n");
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), settings);
}

TEST_F(SetupMenuE2e, InterruptedMenuGivesTheTerminalBackAndSavesNothing) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane(Command());
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  const std::string before = ReadFile(hostDir + "/hgears.cnf");
  pane.Text("C");
  ASSERT_TRUE(pane.WaitFor(3, 20, "(Q)uit to main menu"));
  pane.Text("T");
  ASSERT_TRUE(pane.WaitFor(17, 16, "TRUE"));
  pane.Keys("C-c");
  EXPECT_EQ(Finished(pane), "130\n");  // ended by SIGINT
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), before);
}

// The menu drawn on a terminal, its keys from a pipe.
TEST_F(SetupMenuE2e, KeysOnAPipe) {
  testing_support::ProgramRun run;
  run.command = {testing_support::HgearsBinary()};
  run.env = {{"GTPATH", hostDir}, {"TERM", "xterm"}};
  run.workingDirectory = dir.Path().string();
  run.terminal = true;
  run.input = "cnPipe Board\r\nU38400\nqq";
  auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), ExpectedSettings("Pipe Board", 38400));

  const std::string saved = ReadFile(hostDir + "/hgears.cnf");
  run.input = "C";
  result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 1);  // no more input: nothing saved
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), saved);

  run.input = "cI99999\rU38400\rqq";
  result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), ExpectedSettings("Pipe Board", 38400));  // the level stays 50
}

// Without a terminal that can draw the menu (a pipe, ssh without -t, TERM
// dumb) the menu is refused before anything is read or written: no settings
// file is made, none is replaced, and no key is taken.
TEST_F(SetupMenuE2e, NoTerminalToDrawOnIsRefusedChangingNothing) {
  const std::string refusal =
      "the setup menu needs a terminal of at least 80x25: run it in one, or with ssh -t\n";
  testing_support::ProgramRun run;
  run.command = {testing_support::HgearsBinary()};
  run.env = {{"GTPATH", hostDir}, {"TERM", "xterm"}};
  run.workingDirectory = dir.Path().string();
  run.input = "cnPipe Board\r\nqq";
  run.separateErrors = true;
  auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(testing_support::WithoutRunLine(result.output), refusal);
  EXPECT_EQ(result.errors, refusal);
  EXPECT_FALSE(testing_support::Exists(hostDir + "/hgears.cnf"));

  const std::string settings = ExpectedSettings("Kept", 0);
  testing_support::WriteFile(hostDir + "/hgears.cnf", settings);
  run.terminal = true;  // a terminal, but one that cannot place the cursor
  run.env["TERM"] = "dumb";
  result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find(refusal.substr(0, refusal.size() - 1)), std::string::npos) << result.output;
  EXPECT_EQ(ReadFile(hostDir + "/hgears.cnf"), settings);
}

// Signals whose default action ends the process give the terminal back first:
// its modes as before the start, the mouse reports off.
TEST_F(SetupMenuE2e, EndingSignalsGiveTheTerminalBack) {
  if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  for (int signal : {SIGQUIT, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal));
    for (const char* name : {"pid", "rc", "before", "after"}) std::filesystem::remove(dir / name);
    TmuxPane pane("bash -c " + Quoted(BashScript()));
    const pid_t pid = std::stoi(WaitForFile("pid"));
    ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
    pane.Text("C");
    ASSERT_TRUE(pane.WaitFor(3, 20, "(Q)uit to main menu"));
    EXPECT_EQ(pane.MouseModes(), "11\n");
    ASSERT_EQ(kill(pid, signal), 0);
    EXPECT_EQ(WaitForFile("after"), ReadFile(dir / "before"));
    EXPECT_EQ(ReadFile(dir / "rc"), std::to_string(128 + signal) + "\n");
    EXPECT_EQ(pane.MouseModes(), "00\n");
  }
}

// Ctrl-Z stops the menu with the terminal given back to the shell; fg takes
// the menu's modes and mouse reports again and draws the screen anew over
// what the shell wrote meanwhile.
TEST_F(SetupMenuE2e, CtrlZGivesTheTerminalToTheShellAndFgTakesItBack) {
  if (Shell("command -v tmux").empty() || Shell("command -v bash").empty()) GTEST_SKIP() << "no tmux or bash";
  const std::string whileStopped = "stty -g > stopped; printf '\\033[2J\\033[Hthe shell was here'; "
                                   "while [ ! -e go ]; do sleep 0.05; done; fg; echo $? > fgrc; ";
  TmuxPane pane("bash -c " + Quoted("set -m; " + BashScript(whileStopped)));
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  EXPECT_EQ(pane.MouseModes(), "11\n");
  pane.Keys("C-z");
  EXPECT_EQ(WaitForFile("stopped"), ReadFile(dir / "before"));
  EXPECT_EQ(ReadFile(dir / "rc"), std::to_string(128 + SIGTSTP) + "\n");
  ASSERT_TRUE(pane.WaitFor(1, 1, "the shell was here"));
  EXPECT_EQ(pane.MouseModes(), "00\n");

  testing_support::WriteFile(dir / "go", "");
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  EXPECT_EQ(pane.At(17, 12, 25), "(C)onfigure Main Settings");
  EXPECT_NE(pane.At(1, 1, 18), "the shell was here");
  EXPECT_EQ(pane.MouseModes(), "11\n");
  pane.Text("q");
  EXPECT_EQ(WaitForFile("after"), ReadFile(dir / "before"));
  EXPECT_EQ(ReadFile(dir / "fgrc"), "0\n");
  EXPECT_EQ(pane.MouseModes(), "00\n");
}

}  // namespace
