// The built hgears in real terminals (tmux panes) of every kind a sysop has:
// messages that end a run stand below the status screen and the shell's
// prompt below everything; a window smaller than 80x25 or a terminal that
// cannot place the cursor (TERM=dumb or empty) gets the plain transcript, and
// the setup menu waits for a larger window; the glyphs follow the locale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "door_cycle_support.h"
#include "support/program_runner.h"
#include "tmux_pane.h"

namespace {

using door_cycle::Board;
using testing_support::ReadFile;
using tmux_test::Quoted;
using tmux_test::TmuxPane;

// A board whose caller JOHN DOE is local, so no line is opened.
class TerminalScreens : public ::testing::Test {
 protected:
  TerminalScreens() { WriteCallerAndUsers(); }
  void WriteCallerAndUsers() {
    board::CallerLine caller;
    caller.baud = "LOCAL";
    board.WriteCaller(caller);
    board.WriteUsers({board::User("JOHN DOE")});
  }
  void SetUp() override {
    if (!tmux_test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  // hgears with the parameters and the environment (TERM=screen and LANG=C.UTF-8
  // unless `env` says otherwise), then the exit code after "PROMPT" where the
  // cursor was left, as a shell's prompt would stand.
  std::string Command(const std::vector<std::string>& parameters,
                      std::map<std::string, std::string> env = {}) const {
    env.emplace("TERM", "screen");
    env.emplace("LANG", "C.UTF-8");
    std::string gtpath = board.hostDir;
    gtpath.pop_back();
    std::string command = "cd " + Quoted(board.dir.Path().string()) +
                          " && env -i PATH=/usr/bin:/bin GTPATH=" + Quoted(gtpath) +
                          " HGEARS_DRIVE_C=" + Quoted(board.dir.Path().string()) +
                          " HGEARS_COM2=" + Quoted(board.com2);
    for (const auto& [name, value] : env) command += " " + name + "=" + Quoted(value);
    command += " " + Quoted(testing_support::HgearsBinary());
    for (const auto& parameter : parameters) command += " " + Quoted(parameter);
    return command + "; printf 'PROMPT%s' $?; exec sleep 60";
  }
  // The row of the pane that holds the prompt, once it is there (0: never).
  int PromptRow(TmuxPane& pane, const std::string& exitCode) {
    if (!pane.WaitForText("PROMPT" + exitCode)) return 0;
    const auto rows = pane.Rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].rfind("PROMPT", 0) == 0) return static_cast<int>(row) + 1;
    }
    ADD_FAILURE() << "the prompt does not start a line:\n" << pane.Screen();
    return 0;
  }
  // A door start that leaves a door timer behind, for a logout.
  void StartTheDoor() {
    ASSERT_EQ(board.Hgears({"GAP", "C:\\DOORS\\GAME"}, "1991-12-21 14:05:09").exitCode, 0);
  }
  // The door start's transcript: its last lines stand whole at column 1, the
  // prompt on the line after them.
  void ExpectTheTranscript(TmuxPane& pane) {
    const int prompt = PromptRow(pane, "0");
    ASSERT_GE(prompt, 2);
    const auto rows = pane.Rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Tel#: 555-123-4567"), rows.end())
        << pane.Screen();
    const std::string& last = rows[static_cast<std::size_t>(prompt - 2)];
    EXPECT_NE(last.find(" minutes left after other adjustments"), std::string::npos)
        << pane.Screen();
  }
  // The status box's frame as the door start draws it.
  void ExpectTheBoxWhole(TmuxPane& pane) {
    EXPECT_EQ(pane.At(5, 10, 1), "┌");
    EXPECT_EQ(pane.At(75, 10, 1), "┐");
    for (int row = 11; row <= 16; ++row) {
      EXPECT_EQ(pane.At(5, row, 1), "│") << row;
      EXPECT_EQ(pane.At(75, row, 1), "│") << row;
    }
    EXPECT_EQ(pane.At(5, 17, 1), "└");
    EXPECT_EQ(pane.At(75, 17, 1), "┘");
    std::string rule;
    for (int i = 0; i < 71; ++i) rule += "─";
    EXPECT_EQ(pane.At(5, 19, 71), rule);
  }
  Board board;
};

TEST_F(TerminalScreens, MessagesThatEndARunStandBelowTheStatusScreen) {
  struct Case {
    const char* what;
    std::vector<std::string> parameters;
    std::function<void(Board&)> prepare;
    std::string exitCode;
    std::vector<std::string> lines;  // from row 20 on
  };
  const std::string host = board.hostDir;
  const Case cases[] = {
      {"a drop file that cannot be created",
       {"GAP", "C:\\NO\\SUCH"},
       [](Board&) {},
       "3",
       {"Runtime error 3 at create (C:\\NO\\SUCH\\DOOR.SYS).", "  path not found"}},
      {"no user base",
       {"GAP", "C:\\DOORS\\GAME"},
       [](Board& b) { std::filesystem::remove(b.HostFile("USER.CTL")); },
       "2",
       {"Runtime error 2 at open (" + host + "user.ctl)."}},
      {"no caller file at a door start",
       {"GAP", "C:\\DOORS\\GAME"},
       [](Board& b) { std::filesystem::remove(b.HostFile("GTUSER.BBS")); },
       "1",
       {"Cannot open " + host + "GTUSER.BBS.  Exiting w/errorlevel 1"}},
      {"no door timer at a logout",
       {"/OUT:3"},
       [](Board&) {},
       "1",
       {"    Unable to find " + host + "hgeardor.tim; unable to log out door 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare(board);
    TmuxPane pane(Command(c.parameters));
    const int prompt = PromptRow(pane, c.exitCode);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string start = c.lines[i].substr(0, 60);  // a long path wraps
      EXPECT_EQ(pane.At(1, 20 + static_cast<int>(i), start.size()), start) << pane.Screen();
    }
    ExpectTheBoxWhole(pane);
    EXPECT_GT(prompt, 20 + static_cast<int>(c.lines.size()) - 1) << pane.Screen();
    WriteCallerAndUsers();
  }
}

// The screens that end well, and the messages with rows of their own, keep
// their rows; the prompt goes below them.
TEST_F(TerminalScreens, ThePromptStandsBelowEverythingDrawn) {
  {
    TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}));
    EXPECT_EQ(PromptRow(pane, "0"), 24);
    EXPECT_EQ(pane.At(10, 11, 26), "JOHN DOE from ANYTOWN, USA");
    EXPECT_EQ(pane.At(54, 17, 22), "[GAP Communications]─┘");
  }
  {
    board.WriteUsers({board::User("MARY SMITH")});
    TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}));
    EXPECT_EQ(PromptRow(pane, "1"), 20);
    EXPECT_EQ(pane.At(10, 11, 30), "HGEARS: Cannot find 'JOHN DOE'");
    EXPECT_EQ(pane.At(10, 12, 34), "        Exiting with errorlevel 1.");
    WriteCallerAndUsers();
  }
  StartTheDoor();
  TmuxPane pane(Command({"/OUT:3"}));
  EXPECT_EQ(PromptRow(pane, "0"), 20);
  EXPECT_EQ(pane.At(1, 18, 14), "    JOHN DOE: ");
  ExpectTheBoxWhole(pane);
}

TEST_F(TerminalScreens, ASmallWindowGetsThePlainTranscriptAndALargeOneTheScreenAtItsTopLeft) {
  for (auto [columns, rows] : {std::pair{40, 12}, {79, 25}, {80, 24}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}), columns, rows);
    ExpectTheTranscript(pane);
  }
  TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}), 200, 60);
  EXPECT_EQ(PromptRow(pane, "0"), 24);
  ExpectTheBoxWhole(pane);
  EXPECT_EQ(pane.At(76, 10, 1), " ");
}

TEST_F(TerminalScreens, ATerminalThatCannotPlaceTheCursorGetsThePlainTranscript) {
  for (const char* term : {"dumb", ""}) {
    SCOPED_TRACE(term);
    TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}, {{"TERM", term}}));
    ExpectTheTranscript(pane);
  }
  // The setup menu is a screen it cannot draw there: it is refused at once,
  // and nothing is read or written.
  const std::string settings = board.HostFile("hgears.cnf");
  const std::string before = ReadFile(settings);
  TmuxPane pane(Command({}, {{"TERM", "dumb"}}));
  ASSERT_TRUE(pane.WaitForText(
      "the setup menu needs a terminal of at least 80x25: run it in one, or with ssh -t"));
  EXPECT_NE(PromptRow(pane, "1"), 0);
  EXPECT_EQ(ReadFile(settings), before);
}

// The inode of a file: a file written anew is renamed into place.
ino_t Inode(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_F(TerminalScreens, TheSetupMenuWaitsForAWindowOf80x25) {
  const std::string settings = board.HostFile("hgears.cnf");
  {
    // Leaving at once changes nothing and writes nothing.
    const ino_t before = Inode(settings);
    TmuxPane pane(Command({}), 40, 12);
    ASSERT_TRUE(pane.WaitFor(1, 1, "HGEARS: the setup menu needs a"));
    EXPECT_TRUE(pane.WaitForText("40x12."));
    pane.Keys("Escape");
    EXPECT_NE(PromptRow(pane, "0"), 0);
    EXPECT_EQ(Inode(settings), before);
  }
  const std::string before = ReadFile(settings);
  TmuxPane pane(Command({}), 40, 12);
  ASSERT_TRUE(pane.WaitForText("40x12."));
  pane.Text("c");  // typed at the notice: nothing
  pane.Resize(100, 30);
  ASSERT_TRUE(pane.WaitFor(7, 21, "Enter Choice:"));
  EXPECT_EQ(pane.At(17, 12, 25), "(C)onfigure Main Settings");
  EXPECT_EQ(pane.At(5, 10, 1), "┌");
  pane.Text("c");
  ASSERT_TRUE(pane.WaitFor(3, 20, "(Q)uit to main menu"));
  pane.Text("t");
  ASSERT_TRUE(pane.WaitFor(3, 16, "Capi(t)alize: TRUE"));
  pane.Resize(79, 25);
  ASSERT_TRUE(pane.WaitForText("79x25."));
  pane.Resize(80, 25);  // the form again, as it was
  ASSERT_TRUE(pane.WaitFor(3, 16, "Capi(t)alize: TRUE"));
  pane.Resize(60, 20);
  ASSERT_TRUE(pane.WaitForText("60x20."));
  pane.Text("q");  // leaves, keeping the change
  EXPECT_NE(PromptRow(pane, "0"), 0);
  EXPECT_TRUE(pane.WaitForText("Saving settings into " + settings));
  const std::string after = ReadFile(settings);
  std::array<std::uint8_t, hgears::kSettingsRecordSize> record{};
  ASSERT_EQ(after.size(), record.size());
  std::memcpy(record.data(), after.data(), record.size());
  auto changed = hgears::DecodeSettings(record);
  EXPECT_EQ(changed.capitalize, 1);
  changed.capitalize = 0;
  const auto rest = hgears::EncodeSettings(changed);
  EXPECT_EQ(std::string(rest.begin(), rest.end()), before);  // nothing else changed
}

TEST_F(TerminalScreens, GlyphsFollowTheLocale) {
  const std::map<std::string, std::string> asciiLocales[] = {
      {{"LANG", "C"}},
      {{"LANG", "POSIX"}},
      {{"LANG", "en_US.ISO-8859-1"}},
      {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}},
      {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "de_DE.ISO-8859-1"}}};
  for (const auto& env : asciiLocales) {
    SCOPED_TRACE(env.rbegin()->second);
    TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}, env));
    EXPECT_EQ(PromptRow(pane, "0"), 24);
    EXPECT_EQ(pane.At(4, 10, 4), " +--");
    EXPECT_EQ(pane.At(5, 11, 1), "|");
    EXPECT_EQ(pane.At(54, 17, 22), "[GAP Communications]-+");
    EXPECT_EQ(pane.At(5, 1, 1), "#");    // the logo's blocks
    EXPECT_EQ(pane.At(25, 14, 1), "+");  // the corner after the logon time
    const std::string screen = pane.Screen();
    for (unsigned char c : screen) ASSERT_LT(c, 0x80) << screen;
  }
  // UTF-8 by the locale's name alone, where the system lacks the locale.
  TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}, {{"LANG", "C"}, {"LC_CTYPE", "xx_XX.utf8"}}));
  EXPECT_EQ(PromptRow(pane, "0"), 24);
  ExpectTheBoxWhole(pane);
}

// Off a terminal the transcript takes the same character set; HGEARS_CHARSET=cp437
// gives the bytes as they are, on a terminal and off it.
TEST(TranscriptCharset, FollowsTheLocaleOrHgearsCharset) {
  Board board;
  board::CallerLine caller;
  caller.baud = "LOCAL";
  board.WriteCaller(caller);
  board.WriteUsers({board::User("JOHN DOE")});
  struct Case {
    std::map<std::string, std::string> env;
    bool terminal;
    std::string corner;  // the box's top left corner and the line after it
  } cases[] = {
      {{}, false, "+-"},
      {{{"LANG", "C.UTF-8"}}, false, "┌─"},
      {{{"HGEARS_CHARSET", "cp437"}}, false, "\xDA\xC4"},
      {{{"LANG", "C.UTF-8"}, {"HGEARS_CHARSET", "CP437"}}, true, "\xDA\xC4"},
      {{{"LANG", "C.UTF-8"}, {"HGEARS_CHARSET", "ascii"}}, true, "+-"},
      {{{"LANG", "C"}, {"HGEARS_CHARSET", "utf-8"}}, false, "┌─"},
  };
  for (const auto& c : cases) {
    auto run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, "");
    run.terminal = c.terminal;
    run.env["TERM"] = "xterm";
    for (const auto& [name, value] : c.env) run.env[name] = value;
    const auto result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(c.corner), std::string::npos)
        << testing::PrintToString(c.env) << result.output;
  }
}

}  // namespace

// A settings file made anew is told before the header screen clears the
// terminal; the note stands again below the screen when the run ends.
TEST_F(TerminalScreens, ASettingsFileMadeAnewIsToldAgainBelowTheScreen) {
  const std::string settings = board.HostFile("hgears.cnf");
  testing_support::WriteFile(settings, ReadFile(settings).substr(0, 100));
  TmuxPane pane(Command({"GAP", "C:\\DOORS\\GAME"}));
  const int prompt = PromptRow(pane, "0");
  ASSERT_GT(prompt, 0);
  // Below the status screen, before the prompt; the screen is 80 columns
  // wide, so the note's long lines go on in the rows after them.
  std::string below;
  const auto rows = pane.Rows();
  for (int row = 20; row < prompt; ++row) below += rows[static_cast<std::size_t>(row - 1)] + "\n";
  for (const std::string& part : std::vector<std::string>{"HGEARS: " + settings.substr(0, 40), "is too short to hold the settings",
                                 "        kept as ", ".bak and made anew with the"}) {
    EXPECT_NE(below.find(part), std::string::npos) << part << "\n" << pane.Screen();
  }
  ExpectTheBoxWhole(pane);
  EXPECT_EQ(pane.At(10, 11, 26), "JOHN DOE from ANYTOWN, USA") << pane.Screen();
}
