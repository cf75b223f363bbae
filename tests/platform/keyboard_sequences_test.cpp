// Terminal sequences as PC keys and mouse reports.

#include <string>

#include <gtest/gtest.h>

#include "platform/host/terminal_sequences.h"

namespace {

using platform::DecodeTerminalInput;
using platform::TerminalInput;

// Decodes the first item of `bytes`; the rest is what "arrives soon".
TerminalInput Decode(const std::string& bytes, std::size_t* used = nullptr) {
  // The first byte is passed directly, so the callback starts at index 1. Running out of bytes
  // returns nullopt, which stands for nothing more arriving in time.
  std::size_t at = 1;
  auto input = DecodeTerminalInput(static_cast<std::uint8_t>(bytes[0]), [&]() -> std::optional<std::uint8_t> {
    if (at >= bytes.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes[at++]);
  });
  if (used) *used = at;
  return input;
}

// The braces make a two-character string, NUL then the scan code: Ext(72) is NUL and 'H'.
// Parentheses would mean zero copies of a character, an empty string.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(TerminalSequences, KeysBecomeWhatThePcGives) {
  // Modifiers do not change the key: `[1;5D` gives 75 just as `[D` does. ESC O is a prefix only
  // when more follows; alone it is Alt-O, 24. The NUL case is built by count because a plain
  // literal would end at the NUL.
  struct Case {
    std::string bytes, key;
  } cases[] = {
      {"a", "a"}, {"\r", "\r"}, {std::string(1, '\0'), Ext(3)}, {"\x1b", "\x1b"},
      {"\x1b[A", Ext(72)}, {"\x1b[B", Ext(80)}, {"\x1b[C", Ext(77)}, {"\x1b[D", Ext(75)},
      {"\x1bOA", Ext(72)}, {"\x1b[1;5D", Ext(75)}, {"\x1b[H", Ext(71)}, {"\x1b[F", Ext(79)},
      {"\x1bOH", Ext(71)}, {"\x1b[1~", Ext(71)}, {"\x1b[4~", Ext(79)}, {"\x1b[7~", Ext(71)},
      {"\x1b[8~", Ext(79)}, {"\x1b[5~", Ext(73)}, {"\x1b[6~", Ext(81)}, {"\x1b[2~", Ext(82)},
      {"\x1b[3~", Ext(83)}, {"\x1bOP", Ext(59)}, {"\x1bOS", Ext(62)}, {"\x1b[11~", Ext(59)},
      {"\x1b[15~", Ext(63)}, {"\x1b[17~", Ext(64)}, {"\x1b[21~", Ext(68)}, {"\x1b[23~", Ext(133)},
      {"\x1b[24~", Ext(134)}, {"\x1b[24;2~", Ext(134)}, {"\x1b[[A", Ext(59)}, {"\x1b[[E", Ext(63)},
      {"\x1b[Z", Ext(15)}, {"\x1bq", Ext(16)}, {"\x1bP", Ext(25)}, {"\x1b" "a", Ext(30)},
      {"\x1bl", Ext(38)}, {"\x1bz", Ext(44)}, {"\x1bM", Ext(50)}, {"\x1bO", Ext(24)},
      // Sequences that are no key are dropped whole.
      {"\x1b[99~", ""}, {"\x1b[?1;2c", ""}, {"\x1b[E", ""}, {"\x1b[1;5", ""}, {"\x1b[[Z", ""},
      {"\x1b[" + std::string(100, '1') + "~", ""}, {"\x1b[\x01", ""},
  };
  for (const auto& c : cases) {
    auto input = Decode(c.bytes);
    EXPECT_EQ(input.keyBytes, c.key) << testing::PrintToString(c.bytes);
    EXPECT_FALSE(input.mouse) << testing::PrintToString(c.bytes);
  }
}

// A byte that forms no Alt key with ESC must not be lost: ESC is the key and the byte comes back
// in `unread`. The literal is split because "\x1b5" would read as a single hex escape.
TEST(TerminalSequences, EscapeBeforeAnotherKeyLeavesThatKeyForNext) {
  auto input = Decode("\x1b" "5");
  EXPECT_EQ(input.keyBytes, "\x1b");
  EXPECT_EQ(input.unread, '5');
  input = Decode("\x1b\x1b");
  EXPECT_EQ(input.keyBytes, "\x1b");
  EXPECT_EQ(input.unread, 0x1b);
  // Cut off right after the bracket, both bytes come through as typed, unlike `[1;5`, which is
  // dropped.
  EXPECT_EQ(Decode("\x1b[").keyBytes, "\x1b[");
}

TEST(TerminalSequences, MouseReports) {
  using Action = platform::MouseReport::Action;
  // Positions arrive counted from 1 and leave counted from 0, so 10;5 becomes 9,4; a 0 stays 0,
  // and 999999999 is capped at 999999 before the subtraction. In the button number 32 marks motion
  // and a low part of 3 means no button, so 35 gives -1. The older `[M` form adds 32 to each of
  // its three bytes: 0x22 is button 2, 0x2a is column 10, hence 9.
  struct Case {
    std::string bytes;
    Action action;
    int button, column, row;
  } cases[] = {
      {"\x1b[<0;10;5M", Action::kPress, 0, 9, 4},        {"\x1b[<2;80;25M", Action::kPress, 2, 79, 24},
      {"\x1b[<0;10;5m", Action::kRelease, 0, 9, 4},      {"\x1b[<35;1;1M", Action::kMotion, -1, 0, 0},
      {"\x1b[<32;3;4M", Action::kMotion, 0, 2, 3},       {"\x1b[<64;3;4M", Action::kWheel, -1, 2, 3},
      {"\x1b[<0;0;0M", Action::kPress, 0, 0, 0},         {"\x1b[<0;999999999;7M", Action::kPress, 0, 999998, 6},
      {"\x1b[M !!", Action::kPress, 0, 0, 0},            {"\x1b[M\x22\x2a\x25", Action::kPress, 2, 9, 4},
      {"\x1b[M#!!", Action::kRelease, -1, 0, 0},         {"\x1b[MC!!", Action::kMotion, -1, 0, 0},
  };
  for (const auto& c : cases) {
    auto input = Decode(c.bytes);
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(input.mouse) << testing::PrintToString(c.bytes);
    EXPECT_EQ(input.keyBytes, "");
    EXPECT_EQ(input.mouse->action, c.action) << testing::PrintToString(c.bytes);
    EXPECT_EQ(input.mouse->button, c.button) << testing::PrintToString(c.bytes);
    EXPECT_EQ(input.mouse->column, c.column) << testing::PrintToString(c.bytes);
    EXPECT_EQ(input.mouse->row, c.row) << testing::PrintToString(c.bytes);
  }
  EXPECT_FALSE(Decode("\x1b[M !").mouse);       // cut short
  EXPECT_FALSE(Decode("\x1b[<0;1;1X").mouse);   // not a mouse final
}

}  // namespace
