#include "doorif/settings/setup_menu.h"

#include <array>
#include <string>
#include <string_view>

#include "board/settings_record.h"
#include "common/screen_ops.h"
#include "doorif/run.h"
#include "doorif/screen/header_screen.h"
#include "doorif/settings/menu_input.h"
#include "doorif/settings/settings_file.h"
#include "platform/host/mouse.h"
#include "platform/host/run_ended.h"
#include "platform/host/screen_window.h"
#include "platform/pc/keyboard.h"

namespace hgears {

namespace {

constexpr int kLightGrey = 7;
constexpr int kWhite = 15;
constexpr int kBlack = 0;
constexpr std::uint8_t kEscape = 0x1B;
// Console line input on the PC takes at most 127 characters; that also keeps
// the echo of a reply at row 23 from scrolling the screen.
constexpr std::size_t kReplyLength = 127;

enum class Kind { kText, kSigned, kUnsigned, kReal, kToggle };

struct Field {
  char key;
  std::string_view label;
  int labelColumn;
  int row;
  int valueColumn;
  int clearTo;
  Kind kind;
  std::size_t textLength = 0;
  std::string_view range = {};  // what a number field holds, shown when a reply lies outside it
};

constexpr std::string_view kSigned16 = "-32768 to 32767";
constexpr std::string_view kUnsigned16 = "0 to 65535";
constexpr std::string_view kReal48 = "-1.7E38 to 1.7E38";

constexpr std::array<Field, 18> kFields{{
    {'N', "(N)ame of BBS:", 2, 9, 17, 57, Kind::kText, kBoardNameLength},
    {'F', "(F)irst name:", 3, 12, 17, 59, Kind::kText, kSysopNameLength},
    {'L', " (L)ast name:", 3, 13, 17, 54, Kind::kText, kSysopNameLength},
    {'G', "(G)T Version:", 3, 14, 17, 41, Kind::kReal, 0, kReal48},
    {'V', "BIOS (V)ideo:", 3, 15, 17, 23, Kind::kToggle},
    {'T', "Capi(t)alize:", 3, 16, 17, 23, Kind::kToggle},
    {'O', "EnhanceL(O)G:", 3, 17, 17, 23, Kind::kToggle},
    {'P', "Kee(p) a LOG:", 3, 18, 17, 23, Kind::kToggle},
    {'D', "(D)isplay:", 58, 9, 69, 79, Kind::kToggle},
    {'R', "P(r)inter:", 58, 10, 69, 79, Kind::kToggle},
    {'B', "Page (B)ell:", 56, 11, 69, 79, Kind::kToggle},
    {'A', "(A)larm:", 60, 12, 69, 79, Kind::kToggle},
    {'H', "(H)ayes 9600:", 55, 13, 69, 79, Kind::kToggle},
    {'I', "Standard Secur(i)ty Level:", 42, 14, 69, 79, Kind::kSigned, 0, kSigned16},
    {'E', "(E)xtra min. to subtract when event pending:", 24, 15, 69, 79, Kind::kSigned, 0, kSigned16},
    {'M', "(M)inimum time to pass to door:", 37, 16, 69, 79, Kind::kSigned, 0, kSigned16},
    {'U', "Ba(u)d to lock port (0 = not locked):", 31, 17, 69, 79, Kind::kUnsigned, 0, kUnsigned16},
    {'K', "Recognize networ(k) if present?:", 36, 18, 69, 79, Kind::kToggle},
}};

// The setting behind a field, as one of its kinds.
struct FieldRef {
  std::string* text = nullptr;
  std::int16_t* signedNumber = nullptr;
  std::uint16_t* unsignedNumber = nullptr;
  double* real = nullptr;
  std::uint8_t* flag = nullptr;
};

FieldRef SettingOf(SysopSettings& s, char key) {
  switch (key) {
    case 'N': return {.text = &s.boardName};
    case 'F': return {.text = &s.sysopFirstName};
    case 'L': return {.text = &s.sysopLastName};
    case 'G': return {.real = &s.hostVersion};
    case 'V': return {.flag = &s.biosVideo};
    case 'T': return {.flag = &s.capitalize};
    case 'O': return {.flag = &s.enhancedLog};
    case 'P': return {.flag = &s.keepLog};
    case 'D': return {.flag = &s.display};
    case 'R': return {.flag = &s.printer};
    case 'B': return {.flag = &s.pageBell};
    case 'A': return {.flag = &s.alarm};
    case 'H': return {.flag = &s.hayes9600};
    case 'I': return {.signedNumber = &s.standardSecurityLevel};
    case 'E': return {.signedNumber = &s.eventPendingMinutes};
    case 'M': return {.signedNumber = &s.minimumDoorMinutes};
    case 'U': return {.unsignedNumber = &s.lockBaud};
    case 'K': return {.flag = &s.recognizeNetwork};
    default: return {};
  }
}

std::string ValueText(const FieldRef& field) {
  if (field.text) return *field.text;
  if (field.signedNumber) return std::to_string(*field.signedNumber);
  if (field.unsignedNumber) return std::to_string(*field.unsignedNumber);
  if (field.real) return FormatHostVersion(*field.real);
  if (field.flag) return *field.flag ? "TRUE" : "FALSE";
  return {};
}

void TakeReply(const Field& field, const FieldRef& setting, const std::string& reply) {
  switch (field.kind) {
    case Kind::kText: *setting.text = TextReply(reply, field.textLength); break;
    case Kind::kSigned: *setting.signedNumber = SignedReply(reply); break;
    case Kind::kUnsigned: *setting.unsignedNumber = UnsignedReply(reply); break;
    case Kind::kReal: *setting.real = RealReply(reply); break;
    case Kind::kToggle: break;
  }
}

// Whether the field can hold the reply; one it cannot hold is refused, so a
// security level of 99999 never turns into some other number.
bool Fits(const Field& field, const std::string& reply) {
  switch (field.kind) {
    case Kind::kSigned: return SignedReplyFits(reply);
    case Kind::kUnsigned: return UnsignedReplyFits(reply);
    case Kind::kReal: return RealReplyFits(reply);
    case Kind::kText:
    case Kind::kToggle: break;
  }
  return true;
}

const Field* FieldOfKey(std::uint8_t key) {
  for (const Field& field : kFields) {
    if (static_cast<std::uint8_t>(field.key) == key) return &field;
  }
  return nullptr;
}

std::uint8_t UpperCase(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// The keys each screen acts on, in either case; any other key would only
// draw the same screen again.
bool MainMenuActsOn(std::uint8_t key) { return UpperCase(key) == 'C' || UpperCase(key) == 'Q'; }
bool FormActsOn(std::uint8_t key) { return UpperCase(key) == 'Q' || FieldOfKey(UpperCase(key)) != nullptr; }

// There is no keyboard left to quit with: the changes cannot be saved.
[[noreturn]] void EndOfInput(Run& run) {
  auto& console = run.Console();
  if (console.WhereX() != 1) console.WriteLine();
  console.TextColor(kLightGrey);
  console.MarkFatalMessage();
  console.WriteLine("HGEARS: no more input; settings not saved.");
  throw platform::RunEnded{1};
}

// The keyboard's key mode for as long as the menu runs: keys typed while a
// screen is drawn are then not echoed by the terminal over the form.
class KeyModeHold {
 public:
  explicit KeyModeHold(platform::Keyboard& keyboard) : keyboard_(keyboard) { keyboard_.HoldKeyMode(true); }
  ~KeyModeHold() { keyboard_.HoldKeyMode(false); }
  KeyModeHold(const KeyModeHold&) = delete;
  KeyModeHold& operator=(const KeyModeHold&) = delete;

 private:
  platform::Keyboard& keyboard_;
};

// The whole screen for as long as the menu runs: in a terminal window smaller
// than 80x25 a notice stands in its place, saying so, until the window is
// made larger (or Q or Esc leaves the menu, LeftAtNotice).
class ScreenHold {
 public:
  explicit ScreenHold(platform::Console& console) : window_(console.Window()) {
    if (window_) window_->HoldScreen(SmallWindowNotice);
  }
  ~ScreenHold() { Release(); }
  ScreenHold(const ScreenHold&) = delete;
  ScreenHold& operator=(const ScreenHold&) = delete;

  void Release() {
    if (window_) window_->ReleaseScreen();
    window_ = nullptr;
  }

 private:
  static std::string SmallWindowNotice(platform::WindowSize size) {
    return "HGEARS: the setup menu needs a terminal of 80x25; this one is " + std::to_string(size.columns) +
           "x" + std::to_string(size.rows) + ".\nMake the window larger, or press Q or Esc to leave.";
  }
  platform::ScreenWindow* window_;
};

// Q or Esc typed at that notice.
struct LeftAtNotice {};

bool NoticeStands(Run& run) {
  const platform::ScreenWindow* window = run.Console().Window();
  return window && !window->ScreenShown();
}

// The terminal's mouse reports for as long as the menu runs.
class MouseReports {
 public:
  explicit MouseReports(platform::Mouse* mouse) : mouse_(mouse) {
    if (mouse_) mouse_->ReportsOn();
  }
  ~MouseReports() {
    if (mouse_) mouse_->ReportsOff();
  }
  MouseReports(const MouseReports&) = delete;
  MouseReports& operator=(const MouseReports&) = delete;

 private:
  platform::Mouse* mouse_;
};

}  // namespace

std::optional<std::uint8_t> MenuCodeOfScanCode(std::uint8_t scanCode) {
  const int s = scanCode;
  const bool plus128 = s == 15 || (s >= 16 && s <= 25) || (s >= 30 && s <= 38) ||
                       (s >= 44 && s <= 50) || (s >= 59 && s <= 68) || (s >= 71 && s <= 73) ||
                       s == 75 || s == 77 || (s >= 79 && s <= 127);
  if (plus128) return static_cast<std::uint8_t>((s + 128) & 0xFF);
  if (s >= 128 && s <= 140) return static_cast<std::uint8_t>(s + 6);
  return std::nullopt;
}

std::uint8_t ReadMenuKey(Run& run, MenuActsOn actsOn) {
  platform::Mouse* mouse = run.services.mouse;
  platform::Keyboard& keyboard = run.services.keyboard;
  if (mouse) mouse->Park();
  for (;;) {
    std::optional<std::uint8_t> key;
    if (mouse) {
      auto input = mouse->ReadKeyOrCode();
      if (!input) EndOfInput(run);
      if (input->code) {
        if (NoticeStands(run) || (actsOn && !actsOn(*input->code))) continue;
        return *input->code;
      }
      key = input->key;
    } else {
      key = keyboard.ReadKeyByte();
      if (!key) EndOfInput(run);
    }
    if (*key == 0) {
      auto scanCode = keyboard.ReadKeyByte();
      if (!scanCode) EndOfInput(run);
      if (NoticeStands(run)) continue;
      const std::optional<std::uint8_t> code = MenuCodeOfScanCode(*scanCode);
      if (code && (!actsOn || actsOn(*code))) return *code;
      continue;
    }
    // At the notice of a window too small for the menu only these keys count.
    if (NoticeStands(run)) {
      if (*key == 'q' || *key == 'Q' || *key == kEscape) throw LeftAtNotice{};
      continue;
    }
    if (actsOn && !actsOn(*key)) continue;
    return *key;
  }
}

std::string PromptNewValue(Run& run) {
  auto& console = run.Console();
  console.GotoXY(3, 23);
  console.Write("Now: ");
  auto reply = console.ReadLine(run.services.keyboard, kReplyLength);
  if (!reply) EndOfInput(run);
  common::ClearBox(run.Display(), 1, 21, 79, 24, kLightGrey, kBlack);
  return *reply;
}

void ShowSettings(Run& run) {
  auto& display = run.Display();
  auto& console = run.Console();
  common::ClearBox(display, 1, 9, 79, 25, kLightGrey, kBlack);
  for (const Field& field : kFields) {
    common::PutText(display, field.labelColumn, field.row, run.host.colourWF, kBlack, field.label);
  }
  common::PutText(display, 3, 20, run.host.colourHF, kBlack, "(Q)uit to main menu");
  console.TextColor(kWhite);
  for (const Field& field : kFields) {
    console.GotoXY(field.valueColumn, field.row);
    common::ClearBox(display, field.valueColumn, field.row, field.clearTo, field.row, run.host.colourCF,
                     kBlack);
    console.Write(ValueText(SettingOf(run.settings, field.key)));
  }
}

void EditSettings(Run& run) {
  auto& console = run.Console();
  const Field* refused = nullptr;  // its range stands on row 25 until the next key
  for (;;) {
    ShowSettings(run);
    const bool refusedShown = refused != nullptr;
    if (refused) {
      console.GotoXY(3, 25);
      console.TextColor(kLightGrey);
      console.Write("Out of range: this field holds " + std::string(refused->range) + "; it is unchanged.");
      refused = nullptr;
    }
    console.GotoXY(3, 21);
    console.TextColor(kLightGrey);
    console.Write("Enter ()'ed letter to change: ");
    // A range shown stands until the next key, whichever it is.
    const std::uint8_t key = UpperCase(ReadMenuKey(run, refusedShown ? nullptr : FormActsOn));
    console.GotoXY(3, 25);
    console.Write("Enter the information.  A blank response will leave the field unchanged.");
    console.GotoXY(3, 22);
    console.Write("Was: ");
    if (key == 'Q') return;
    const Field* field = FieldOfKey(key);
    if (!field) continue;
    FieldRef setting = SettingOf(run.settings, field->key);
    if (field->kind == Kind::kToggle) {
      *setting.flag = *setting.flag == 0 ? 1 : 0;
      continue;
    }
    console.Write(ValueText(setting));
    const std::string reply = PromptNewValue(run);
    if (reply.empty()) continue;
    if (!Fits(*field, reply)) {
      refused = field;
      continue;
    }
    TakeReply(*field, setting, reply);
  }
}

namespace {

// The main menu, until its Q saves and ends the run.
[[noreturn]] void MainMenu(Run& run) {
  auto& display = run.Display();
  auto& console = run.Console();
  for (;;) {
    DrawHeaderScreen(run);
    common::PutText(display, 17, 12, run.host.colourHF, kBlack, "(C)onfigure Main Settings");
    common::PutText(display, 17, 16, run.host.colourHF, kBlack, "(Q)uit to DOS");
    common::PutText(display, 7, 21, kLightGrey, kBlack, "Enter Choice: ");
    console.GotoXY(21, 21);
    const std::uint8_t key = UpperCase(ReadMenuKey(run, MainMenuActsOn));
    if (key == 'C') {
      EditSettings(run);
      common::ClearBox(display, 1, 9, 79, 25, kLightGrey, kBlack);
    } else if (key == 'Q') {
      SaveSettings(run);
      throw platform::RunEnded{0};
    }
  }
}

}  // namespace

void RunSetupMenu(Run& run) {
  KeyModeHold keyMode(run.services.keyboard);
  MouseReports mouseReports(run.services.mouse);
  ScreenHold screenHold(run.Console());
  const auto loaded = EncodeSettings(run.settings);
  try {
    MainMenu(run);
  } catch (const LeftAtNotice&) {
    // What was changed before the window became too small is kept, as the
    // main menu's Q would keep it; with nothing changed the file stays as it is.
    screenHold.Release();
    if (EncodeSettings(run.settings) != loaded) SaveSettings(run);
    throw platform::RunEnded{0};
  }
}

}  // namespace hgears
