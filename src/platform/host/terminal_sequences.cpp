/*
 * Turns a terminal's bytes into PC key bytes or a mouse report, one item per call.
 * DecodeTerminalInput pulls more bytes through `next` only after an ESC, and the second byte picks
 * the CSI decoder, the SS3 decoder or the Alt table. When `next` gives nothing the sequence ends
 * there, and what was read so far decides the result. No state is kept between calls: a byte read
 * too far goes back in `unread`, to be passed in as the next `first`.
 */
#include "platform/host/terminal_sequences.h"

#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
// A sequence longer than this is not one a terminal sends for a key.
constexpr std::size_t kMaxSequence = 32;

// Built from a list of characters, because a string made from a C literal would end at the leading
// zero byte.
std::string Extended(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

// Serves CSI and SS3 alike, so "ESC [ A" and "ESC O A" both give Up. An unknown final gives an
// empty string, which leaves the item without a key.
std::string KeyOfFinal(char final) {
  switch (final) {
    case 'A': return Extended(scan::kUp);
    case 'B': return Extended(scan::kDown);
    case 'C': return Extended(scan::kRight);
    case 'D': return Extended(scan::kLeft);
    case 'H': return Extended(scan::kHome);
    case 'F': return Extended(scan::kEnd);
    case 'Z': return Extended(scan::kShiftTab);
    case 'P': return Extended(scan::kF1);
    case 'Q': return Extended(scan::kF1 + 1);
    case 'R': return Extended(scan::kF1 + 2);
    case 'S': return Extended(scan::kF1 + 3);
    default: return {};
  }
}

// "ESC [ n ~" keys (vt220 and xterm; 7 and 8 are rxvt's Home and End).
std::string KeyOfTildeCode(int code) {
  switch (code) {
    case 1: case 7: return Extended(scan::kHome);
    case 2: return Extended(scan::kInsert);
    case 3: return Extended(scan::kDelete);
    case 4: case 8: return Extended(scan::kEnd);
    case 5: return Extended(scan::kPageUp);
    case 6: return Extended(scan::kPageDown);
    case 11: case 12: case 13: case 14: case 15: return Extended(static_cast<std::uint8_t>(scan::kF1 + code - 11));
    // The codes skip 16, hence a second range: 17 gives 59 + 5 = 64 (F6) and 21 gives 68 (F10).
    case 17: case 18: case 19: case 20: case 21: return Extended(static_cast<std::uint8_t>(scan::kF1 + 5 + code - 17));
    case 23: return Extended(scan::kF11);
    case 24: return Extended(scan::kF12);
    default: return {};
  }
}

// The numbers of a parameter text "12;3;45" (a missing one is 0; huge ones are capped).
std::vector<int> Parameters(std::string_view text) {
  // Starts with one zero, so element 0 exists even for an empty text.
  std::vector<int> values{0};
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& value = values.back();
      // Tested before the digit is added, so a value cannot overflow: 99999 may still grow to
      // 999999, and later digits are ignored.
      if (value < 100000) value = value * 10 + (c - '0');
    }
  }
  return values;
}

// The first number is a set of bits: 64 wheel, 32 motion, the low two the button, with 3 for none.
// "0;10;5" ending in M is a press of button 0 at column 9, row 4; "35;10;5" is motion with no
// button.
MouseReport SgrMouse(std::string_view parameters, char final) {
  std::vector<int> values = Parameters(parameters);
  values.resize(3, 0);
  MouseReport report;
  int code = values[0];
  report.column = values[1] > 0 ? values[1] - 1 : 0;
  report.row = values[2] > 0 ? values[2] - 1 : 0;
  if (code & 64) {
    report.action = MouseReport::Action::kWheel;
  } else if (code & 32) {
    report.action = MouseReport::Action::kMotion;
    if ((code & 3) != 3) report.button = code & 3;
  } else {
    report.action = final == 'm' ? MouseReport::Action::kRelease : MouseReport::Action::kPress;
    report.button = code & 3;
    if (report.button == 3) report.action = MouseReport::Action::kRelease, report.button = -1;
  }
  return report;
}

// Each byte is sent with 32 added and cells count from 1, so 33 is cell 0. The bytes 32, 43, 38
// are a press of button 0 at column 10, row 5.
MouseReport X10Mouse(std::uint8_t code, std::uint8_t x, std::uint8_t y) {
  MouseReport report;
  int value = code >= 32 ? code - 32 : 0;
  report.column = x > 32 ? x - 33 : 0;
  report.row = y > 32 ? y - 33 : 0;
  if (value & 64) {
    report.action = MouseReport::Action::kWheel;
  } else if (value & 32) {
    report.action = MouseReport::Action::kMotion;
    if ((value & 3) != 3) report.button = value & 3;
  } else if ((value & 3) == 3) {
    report.action = MouseReport::Action::kRelease;  // this encoding does not say which button
  } else {
    report.action = MouseReport::Action::kPress;
    report.button = value & 3;
  }
  return report;
}

TerminalInput Key(std::string bytes) {
  TerminalInput input;
  input.keyBytes = std::move(bytes);
  return input;
}

TerminalInput DecodeCsi(const std::function<std::optional<std::uint8_t>()>& next) {
  auto first = next();
  if (!first) return Key({'\x1b', '['});  // Escape then "[": the terminal sent no sequence
  // "M" and "[" are themselves valid final bytes, so both are handled before the general loop,
  // which would stop at them and leave the bytes that follow to be read as keys.
  if (*first == 'M') {  // old-style mouse report: three bytes follow
    // Each read waits on the one before, so a report cut short asks for no further bytes and is
    // dropped.
    auto code = next(), x = code ? next() : std::nullopt, y = x ? next() : std::nullopt;
    if (!y) return {};
    TerminalInput input;
    input.mouse = X10Mouse(*code, *x, *y);
    return input;
  }
  if (*first == '[') {  // the Linux console's F1-F5: "ESC [ [ A" to "ESC [ [ E"
    auto letter = next();
    if (letter && *letter >= 'A' && *letter <= 'E') return Key(Extended(static_cast<std::uint8_t>(scan::kF1 + *letter - 'A')));
    return {};
  }
  std::string parameters;
  std::optional<std::uint8_t> byte = first;
  while (byte && *byte >= 0x20 && *byte <= 0x3F) {
    if (parameters.size() >= kMaxSequence) return {};
    parameters.push_back(static_cast<char>(*byte));
    byte = next();
  }
  if (!byte || *byte < 0x40 || *byte > 0x7E) return {};
  const char final = static_cast<char>(*byte);
  if (!parameters.empty() && parameters[0] == '<') {
    if (final != 'M' && final != 'm') return {};
    TerminalInput input;
    input.mouse = SgrMouse(std::string_view(parameters).substr(1), final);
    return input;
  }
  // Modifiers ("1;5A", "15;2~") are not kept: the key is the key.
  if (final == '~') return Key(KeyOfTildeCode(Parameters(parameters)[0]));
  return Key(KeyOfFinal(final));
}

TerminalInput DecodeSs3(const std::function<std::optional<std::uint8_t>()>& next) {
  auto final = next();
  if (!final) return Key(Extended(AltLetterScanCode('O')));  // Alt+O
  return Key(KeyOfFinal(static_cast<char>(*final)));
}

}  // namespace

// Letters in one keyboard row have consecutive scan codes, so the code is the row's first plus the
// letter's position: "s" is 30 + 1 = 31.
std::uint8_t AltLetterScanCode(std::uint8_t letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kFirstScan[] = {16, 30, 44};
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<std::uint8_t>(letter - 'A' + 'a');
  for (int row = 0; row < 3; ++row) {
    auto at = kRows[row].find(static_cast<char>(letter));
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(kFirstScan[row] + at);
  }
  return 0;
}

TerminalInput DecodeTerminalInput(std::uint8_t first,
                                  const std::function<std::optional<std::uint8_t>()>& next) {
  if (first == 0) return Key(Extended(3));  // Ctrl+@ is an extended key on the PC too
  if (first != kEscape) return Key(std::string(1, static_cast<char>(first)));
  auto second = next();
  if (!second) return Key("\x1b");
  if (*second == '[') return DecodeCsi(next);
  if (*second == 'O') return DecodeSs3(next);
  if (std::uint8_t altScan = AltLetterScanCode(*second)) return Key(Extended(altScan));
  TerminalInput input = Key("\x1b");
  // Escape is returned now and the second byte starts the next item, so after ESC ESC the second
  // one can still open a sequence.
  input.unread = second;
  return input;
}

}  // namespace platform
