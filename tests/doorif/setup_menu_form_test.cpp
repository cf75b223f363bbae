// The setup menu in process: a scripted keyboard, real settings files.

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "board/settings_record.h"
#include "doorif/flow/host_config_loader.h"
#include "doorif/run.h"
#include "doorif/settings/menu_input.h"
#include "doorif/settings/settings_file.h"
#include "doorif/settings/setup_menu.h"
#include "platform/host/mouse.h"
#include "platform/host/run_ended.h"
#include "platform/host/terminal_keyboard.h"
#include "support/board/host_builder.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestRun;

constexpr int kWF = 11, kCF = 1, kHF = 14;  // the standard test board's colours

// A board with its GT.CNF and settings loaded, as start-up leaves it.
struct MenuRun {
  TestRun run;
  // The order matters: GT.CNF must exist before LoadHostConfig reads it, and LoadSettings comes
  // last. It finds no hgears.cnf in the new directory and writes the defaults, so the tests have a
  // file to compare with.
  MenuRun() {
    board::WriteGtCnf(run.HostDir(), board::StandardGtCnf());
    hgears::LoadHostConfig(run.Run());
    hgears::LoadSettings(run.Run());
  }
  std::string SettingsPath() const { return run.HostFile("hgears.cnf"); }
  // Types the keys, runs the menu to its end and gives the exit code.
  int Menu(std::string_view keys) {
    // RunSetupMenu leaves by throwing RunEnded, with code 0 after the main menu's quit and 1 when
    // the keys run out. A plain return is therefore a failure, and -1 matches neither code. Keys
    // queued before the call are read first.
    run.keyboard.Type(keys);
    try {
      hgears::RunSetupMenu(run.Run());
    } catch (const platform::RunEnded& end) {
      return end.code;
    }
    ADD_FAILURE() << "the setup menu returned";
    return -1;
  }
  // Decodes the file itself, not the settings in memory, so it shows what was really saved. The
  // size check does not stop the test, so the copy is bounded by the shorter of the two; a short
  // file leaves zeros at the end of the record.
  hgears::SysopSettings Saved() const {
    std::string bytes = ReadFile(SettingsPath());
    std::array<std::uint8_t, hgears::kSettingsRecordSize> record{};
    EXPECT_EQ(bytes.size(), record.size());
    std::memcpy(record.data(), bytes.data(), std::min(bytes.size(), record.size()));
    return hgears::DecodeSettings(record);
  }
  // The text on a row from a column, `length` characters.
  std::string At(int column, int row, std::size_t length) { return run.Row(row).substr(column - 1, length); }
  int Attribute(int column, int row) { return run.Screen().At(column, row).attribute; }
};

TEST(SetupMenu, FormShowsEveryLabelAndValueInPlace) {
  MenuRun menu;
  menu.run->settings.boardName = "The Board";
  menu.run->settings.lockBaud = 38400;
  menu.run->settings.eventPendingMinutes = -3;
  menu.run->settings.hostVersion = 9.5;
  // The values above are set in memory after loading, and the form draws from there. With no key
  // after C the run ends with the form still on the screen, where the checks below can read it.
  EXPECT_EQ(menu.Menu("C"), 1);  // the input ends on the form

  struct Expect {
    int column, row;
    const char* text;
  } labels[] = {{2, 9, "(N)ame of BBS:"}, {3, 12, "(F)irst name:"}, {3, 13, " (L)ast name:"},
                {3, 14, "(G)T Version:"}, {3, 18, "Kee(p) a LOG:"}, {58, 9, "(D)isplay:"},
                {56, 11, "Page (B)ell:"}, {42, 14, "Standard Secur(i)ty Level:"},
                {24, 15, "(E)xtra min. to subtract when event pending:"},
                {31, 17, "Ba(u)d to lock port (0 = not locked):"}, {36, 18, "Recognize networ(k) if present?:"}};
  for (const auto& label : labels) {
    EXPECT_EQ(menu.At(label.column, label.row, std::strlen(label.text)), label.text) << label.text;
    EXPECT_EQ(menu.Attribute(label.column + 1, label.row), kWF) << label.text;
  }
  EXPECT_EQ(menu.At(3, 20, 19), "(Q)uit to main menu");
  EXPECT_EQ(menu.Attribute(3, 20), kHF);

  // The blank after each value is part of the check. The real is shown with two decimals, so 9.5
  // reads 9.50, and the negative minutes keep their sign.
  Expect values[] = {{17, 9, "The Board "}, {17, 14, "9.50 "}, {17, 15, "FALSE "}, {17, 18, "TRUE "},
                     {69, 10, "FALSE "},    {69, 14, "50 "},   {69, 15, "-3 "},     {69, 17, "38400 "}};
  for (const auto& value : values) {
    EXPECT_EQ(menu.At(value.column, value.row, std::strlen(value.text)), value.text) << value.text;
    EXPECT_EQ(menu.Attribute(value.column, value.row), 15) << value.text;  // white on black
  }
  // The value areas are cleared to their columns in the value colour.
  EXPECT_EQ(menu.Attribute(57, 9), kCF);
  // Column 41 is the last one before the label at 42, so the cleared area must stop exactly there;
  // column 57 stands the same way before the label at 58.
  EXPECT_EQ(menu.Attribute(41, 14), kCF);
  EXPECT_EQ(menu.Attribute(42, 14), kWF);  // the label next to it
  EXPECT_EQ(menu.Attribute(79, 17), kCF);
  EXPECT_EQ(menu.At(3, 21, 30), "Enter ()'ed letter to change: ");
}

TEST(SetupMenu, EndOfInputEndsTheRunWithoutSaving) {
  // The input ends in four places: at the main menu, on the form, after a toggle, and in the
  // middle of a name. In the last two something was already changed or typed, and the file must
  // still stay as it was.
  for (const char* keys : {"", "C", "CT", "CNabc"}) {
    MenuRun menu;
    const std::string before = ReadFile(menu.SettingsPath());
    EXPECT_EQ(menu.Menu(keys), 1) << keys;
    EXPECT_NE(menu.run.ConsoleText().find("HGEARS: no more input; settings not saved.\n"), std::string::npos)
        << keys;
    EXPECT_EQ(ReadFile(menu.SettingsPath()), before) << keys;
  }
}

TEST(SetupMenu, TogglePressedTwice) {
  // 2 stands for the non-zero bytes a file may hold besides 1. It counts as true, so the first
  // press must show FALSE.
  for (std::uint8_t start : {0, 1, 2}) {
    MenuRun menu;
    menu.run->settings.capitalize = start;
    EXPECT_EQ(menu.Menu("CT"), 1);
    EXPECT_EQ(menu.At(17, 16, 6), start ? "FALSE " : "TRUE  ");  // redrawn after the key
  }
  for (std::uint8_t start : {0, 1, 2}) {
    MenuRun menu;
    menu.run->settings.capitalize = start;
    // Two presses do not restore the byte but normalise it: 2 goes to 0 and then to 1. The first Q
    // leaves the form, the second quits the main menu and saves.
    EXPECT_EQ(menu.Menu("CTTQQ"), 0);
    EXPECT_EQ(menu.Saved().capitalize, start ? 1 : 0);
  }
}

TEST(SetupMenu, RepliesAreTakenByTheFieldsRules) {
  const std::string seventy(70, 'x');
  // An empty reply keeps the old value, but a single space is a reply: it is stored as a name and
  // counts as 0 in a number. Blanks before a number are accepted and blanks after it spoil it, so
  // " 15.5" gives 15.5 and "50 " gives 0. A $ starts a hexadecimal number, so $10 is 16. Text
  // beyond 65 or 31 characters is cut, and field letters work in either case.
  struct Case {
    std::string keys;
    std::function<void(const hgears::SysopSettings&)> check;
  } cases[] = {
      {"N\r", [](auto& s) { EXPECT_EQ(s.boardName, "Old Board"); }},
      {"N \r", [](auto& s) { EXPECT_EQ(s.boardName, " "); }},
      {"N" + seventy + "\r", [](auto& s) { EXPECT_EQ(s.boardName, std::string(65, 'x')); }},
      {"F" + seventy + "\r", [](auto& s) { EXPECT_EQ(s.sysopFirstName, std::string(31, 'x')); }},
      {"lDoe Jr.\r", [](auto& s) { EXPECT_EQ(s.sysopLastName, "Doe Jr."); }},
      {"I\r", [](auto& s) { EXPECT_EQ(s.standardSecurityLevel, 50); }},
      {"I \r", [](auto& s) { EXPECT_EQ(s.standardSecurityLevel, 0); }},
      {"I50 \r", [](auto& s) { EXPECT_EQ(s.standardSecurityLevel, 0); }},
      {"I-5\r", [](auto& s) { EXPECT_EQ(s.standardSecurityLevel, -5); }},
      {"E$10\r", [](auto& s) { EXPECT_EQ(s.eventPendingMinutes, 16); }},
      {"M-40\r", [](auto& s) { EXPECT_EQ(s.minimumDoorMinutes, -40); }},
      {"U38400\r", [](auto& s) { EXPECT_EQ(s.lockBaud, 38400); }},
      {"U$FFFF\r", [](auto& s) { EXPECT_EQ(s.lockBaud, 65535); }},
      {"U50 \r", [](auto& s) { EXPECT_EQ(s.lockBaud, 0); }},
      {"Gabc\r", [](auto& s) { EXPECT_EQ(s.hostVersion, 0.0); }},
      {"G 15.5\r", [](auto& s) { EXPECT_EQ(s.hostVersion, 15.5); }},
      {"g1.6e1\r", [](auto& s) { EXPECT_EQ(s.hostVersion, 16.0); }},
      {"G\r", [](auto& s) { EXPECT_EQ(s.hostVersion, 16.0); }},
  };
  for (const auto& c : cases) {
    MenuRun menu;
    menu.run->settings.boardName = "Old Board";
    EXPECT_EQ(menu.Menu("C" + c.keys + "QQ"), 0) << c.keys;
    c.check(menu.Saved());
  }
}

TEST(SetupMenu, TheFormShowsTheValueTakenAndTheOldOneAfterWas) {
  MenuRun menu;
  // The last U opens the entry and the input ends there, so the Was and Now lines and the hint are
  // still on the screen. The letters typed for the version are no number and were taken as 0.00.
  EXPECT_EQ(menu.Menu("CGletters\rU4464\rU"), 1);
  EXPECT_EQ(menu.At(17, 14, 5), "0.00 ");
  EXPECT_EQ(menu.At(69, 17, 5), "4464 ");
  EXPECT_EQ(menu.At(3, 22, 9), "Was: 4464");
  EXPECT_EQ(menu.At(3, 23, 5), "Now: ");
  const std::string hint = "Enter the information.  A blank response will leave the field unchanged.";
  EXPECT_EQ(menu.At(3, 25, hint.size() + 1), hint + " ");
}

// A number the field cannot hold is refused: the field keeps its value and the
// form tells the field's range until the next key.
TEST(SetupMenu, NumbersAFieldCannotHoldAreRefused) {
  const std::string signedRange = "Out of range: this field holds -32768 to 32767; it is unchanged.";
  const std::string unsignedRange = "Out of range: this field holds 0 to 65535; it is unchanged.";
  const std::string realRange = "Out of range: this field holds -1.7E38 to 1.7E38; it is unchanged.";
  // The cases sit on both sides of the limits: -32768 and 32767 are taken, -32769 and $8000
  // (32768) refused. Larger ones such as 2147483648 and 3000000000 also leave the range of a
  // 32-bit integer and must be refused rather than wrapped. Being out of range differs from being
  // no number: 12x is taken as 0 without a note.
  struct Case {
    std::string keys;
    std::string note;  // empty: taken
    std::function<double(const hgears::SysopSettings&)> field;
    double value;
  } cases[] = {
      {"I99999\r", signedRange, [](auto& s) { return s.standardSecurityLevel; }, 50},
      {"I-32769\r", signedRange, [](auto& s) { return s.standardSecurityLevel; }, 50},
      {"I2147483648\r", signedRange, [](auto& s) { return s.standardSecurityLevel; }, 50},
      {"I-32768\r", "", [](auto& s) { return s.standardSecurityLevel; }, -32768},
      {"I+32767\r", "", [](auto& s) { return s.standardSecurityLevel; }, 32767},
      {"E$8000\r", signedRange, [](auto& s) { return s.eventPendingMinutes; }, 2},
      {"M40000\r", signedRange, [](auto& s) { return s.minimumDoorMinutes; }, 1},
      {"U70000\r", unsignedRange, [](auto& s) { return s.lockBaud; }, 19200},
      {"U-1\r", unsignedRange, [](auto& s) { return s.lockBaud; }, 19200},
      {"U3000000000\r", unsignedRange, [](auto& s) { return s.lockBaud; }, 19200},
      {"U65535\r", "", [](auto& s) { return s.lockBaud; }, 65535},
      {"G1e39\r", realRange, [](auto& s) { return s.hostVersion; }, 16},
      {"G-2E400\r", realRange, [](auto& s) { return s.hostVersion; }, 16},
      {"G1e38\r", "", [](auto& s) { return s.hostVersion; }, hgears::RealReply("1e38")},
      {"U12x\r", "", [](auto& s) { return s.lockBaud; }, 0},  // no number: 0 by the rule
  };
  for (const auto& c : cases) {
    MenuRun menu;
    // Differs from the default of 0, so a refused baud rate that kept its value can be told from
    // one that was reset.
    menu.run->settings.lockBaud = 19200;
    EXPECT_EQ(menu.Menu("C" + c.keys), 1) << c.keys;  // the input ends at the next key
    // Compares the row's 78 columns padded with blanks, so a taken value must leave no trace of a
    // note or of the entry hint.
    EXPECT_EQ(menu.At(3, 25, 78), c.note + std::string(78 - c.note.size(), ' ')) << c.keys;
    EXPECT_EQ(c.field(menu.run->settings), c.value) << c.keys;
  }
  MenuRun menu;
  // X is no key of the form; it serves as the next key that clears the note. The two Qs then save,
  // and the level must still be 50 in the file.
  EXPECT_EQ(menu.Menu("CI99999\rXQQ"), 0);
  EXPECT_EQ(menu.Saved().standardSecurityLevel, 50);
  // First and last match being the same place means the note was not printed a second time.
  EXPECT_EQ(menu.run.ConsoleText().find("Out of range"), menu.run.ConsoleText().rfind("Out of range"));
  EXPECT_EQ(menu.At(3, 25, 12), "            ");  // gone with the next key
}

TEST(SetupMenu, OtherKeysChangeNothing) {
  MenuRun menu;
  const std::string before = ReadFile(menu.SettingsPath());
  auto& keyboard = menu.run.keyboard;
  keyboard.Type("Cx1 \x1b");
  // Several of these scan codes equal letters that the form answers to: 68 is D, 75 is K, 77 is M
  // and 80 is P. Were the second byte of an extended key taken as a plain key, a field would
  // change.
  for (unsigned char scan : {59, 68, 72, 80, 75, 77, 133, 134, 15, 45}) keyboard.TypeExtended(scan);
  // Returns to the main menu, so the extended key below and the Z and Enter passed to Menu are
  // tried there too. The final q saves, and the unchanged settings must give the same bytes.
  keyboard.Type("Q");
  keyboard.TypeExtended(59);
  EXPECT_EQ(menu.Menu("Z\rq"), 0);
  EXPECT_EQ(ReadFile(menu.SettingsPath()), before);
}

TEST(SetupMenu, OnlyTheMainMenusQuitWritesTheFile) {
  {
    MenuRun menu;
    // With the file gone, its existence afterwards tells whether anything was written, which
    // comparing equal contents could not.
    std::filesystem::remove(menu.SettingsPath());
    EXPECT_EQ(menu.Menu("CTQ"), 1);  // the form's Q returns, then the input ends
    EXPECT_FALSE(std::filesystem::exists(menu.SettingsPath()));
  }
  {
    MenuRun menu;
    const std::string before = ReadFile(menu.SettingsPath());
    std::filesystem::remove(menu.SettingsPath());  // deleted while the menu is open
    EXPECT_EQ(menu.Menu("Q"), 0);
    EXPECT_EQ(ReadFile(menu.SettingsPath()), before);
    EXPECT_EQ(menu.At(7, 22, 21), "Saving settings into ");
    EXPECT_EQ(menu.At(17, 12, 25), "(C)onfigure Main Settings");
    EXPECT_EQ(menu.At(17, 16, 13), "(Q)uit to DOS");
    EXPECT_EQ(menu.At(7, 21, 14), "Enter Choice: ");
  }
}

TEST(SetupMenu, ExtendedKeysMapAbove127OrAreSkipped) {
  // Scan codes up to 127 that are known keys give the code plus 128, so 15 gives 143. From 128 to
  // 140 it is plus 6, so 128 gives 134, as plus 128 would no longer fit a byte. The entries with
  // -1 lie in the gaps between and beyond those ranges.
  struct Case {
    int scan;
    int code;  // -1: skipped
  } cases[] = {{15, 143}, {16, 144}, {25, 153}, {26, -1}, {29, -1}, {30, 158}, {38, 166}, {39, -1},
               {44, 172}, {50, 178}, {51, -1},  {58, -1}, {59, 187}, {68, 196}, {69, -1}, {70, -1},
               {71, 199}, {73, 201}, {74, -1},  {75, 203}, {76, -1}, {77, 205}, {78, -1}, {79, 207},
               {127, 255}, {128, 134}, {140, 146}, {141, -1}, {255, -1}, {0, -1}, {14, -1}};
  for (const auto& c : cases) {
    auto code = hgears::MenuCodeOfScanCode(static_cast<std::uint8_t>(c.scan));
    EXPECT_EQ(code ? *code : -1, c.code) << c.scan;
  }
  TestRun run;
  run.keyboard.TypeExtended(74);
  run.keyboard.TypeExtended(133);
  // 74 has no code, so one call must pass over it and go on to 133, which gives 133 + 6 = 139.
  EXPECT_EQ(hgears::ReadMenuKey(run.Run()), 139);
}

TEST(SetupMenu, MenuKeysAndMouseCodesComeFromOneTerminalStream) {
  int master = -1, slave = -1, output[2];
  // What is written to the master arrives at the slave as if typed. The mouse gets the pipe as its
  // output.
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(pipe(output), 0);
  TestRun test;
  platform::TerminalKeyboard keyboard(test.exitHooks, slave);
  platform::Mouse mouse(keyboard, output[1], test.exitHooks);
  hgears::Services services = test->services;
  // Takes over the test run's services but puts the terminal's keyboard in place of the scripted
  // one.
  hgears::Run run(hgears::Services{services.environment, services.clock, services.files, services.console,
                                   keyboard, services.exitHooks});
  run.services.mouse = &mouse;
  const std::string typed =
      "\x1b[<35;40;13M\x1b[<35;40;16M"  // the pointer is at (39, 12), then three rows down
      "\x1b[A"                           // Up
      "\x1b[<0;40;16M"                   // the left button where the pointer was parked
      "\x1b[<35;39;16Mq";                // a column left of it, then a key
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  std::vector<int> codes;
  for (int i = 0; i < 5; ++i) codes.push_back(hgears::ReadMenuKey(run));
  // The two motion reports at the start give a single code between them, so six events make five
  // codes. Up is 200, its scan code 72 plus 128, so keys and mouse share one numbering and come
  // out in the order typed.
  EXPECT_EQ(codes, (std::vector<int>{129, 200, 133, 130, 'q'}));
  close(master);
  close(slave);
  close(output[0]);
  close(output[1]);
}

// A terminal's keyboard that notes, each time a key is asked for, whether the
// terminal would echo what is typed at that moment.
class EchoWatch : public platform::Keyboard {
 public:
  EchoWatch(platform::TerminalKeyboard& keys, int fd) : keys_(keys), fd_(fd) {}
  void FlushTypeAhead() override { keys_.FlushTypeAhead(); }
  // Has to be passed on like the reads: without it the terminal's keyboard would not learn that
  // the menu wants its key mode held between reads.
  void HoldKeyMode(bool hold) override { keys_.HoldKeyMode(hold); }
  std::optional<std::uint8_t> ReadKeyByte() override {
    // The modes are sampled before the inner read, which may change them itself. What counts is
    // the state the menu left the terminal in while it was drawing.
    termios modes{};
    tcgetattr(fd_, &modes);
    if (modes.c_lflag & ECHO) ++echoingReads;
    ++reads;
    return keys_.ReadKeyByte();
  }
  int reads = 0, echoingReads = 0;

 private:
  platform::TerminalKeyboard& keys_;
  int fd_;
};

TEST(SetupMenu, OnATerminalKeysTypedWhileTheMenuDrawsAreNotEchoed) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  // Taken before the keyboard exists, so the comparison at the end is with modes that nothing here
  // has touched.
  tcgetattr(slave, &before);
  TestRun test;
  board::WriteGtCnf(test.HostDir(), board::StandardGtCnf());
  platform::TerminalKeyboard keys(test.exitHooks, slave);
  EchoWatch keyboard(keys, slave);
  hgears::Services services = test->services;
  hgears::Run run(hgears::Services{services.environment, services.clock, services.files, services.console,
                                   keyboard, services.exitHooks});
  hgears::LoadHostConfig(run);
  hgears::LoadSettings(run);
  // c opens the form, T toggles, N takes the new name up to Enter, and the two q leave the form
  // and save. The whole lot is written before the menu starts, as type-ahead.
  const std::string typed = "cTNNew name\rqq";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  int code = -1;
  try {
    hgears::RunSetupMenu(run);
  } catch (const platform::RunEnded& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(run.settings.boardName, "New name");
  // Shows that the keys really passed through EchoWatch; without this, a count of zero echoing
  // reads could mean that it was never asked.
  EXPECT_GE(keyboard.reads, static_cast<int>(typed.size()));
  EXPECT_EQ(keyboard.echoingReads, 0);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);  // the terminal's own modes once the menu ends
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  close(master);
  close(slave);
}

}  // namespace
