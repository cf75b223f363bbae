// Code page 437 glyphs as UTF-8.

#include <gtest/gtest.h>

#include "platform/host/cp437.h"

namespace platform {
namespace {

TEST(Cp437, TheControlRangeHasItsGlyphs) {
  // The length is given because the literal starts with a zero byte; without it the string would
  // be empty.
  EXPECT_EQ(Cp437ToUtf8(std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 16)),
            " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼");
  EXPECT_EQ(Cp437ToUtf8("\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F"), "►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
  EXPECT_EQ(Cp437ToUtf8("\x7F\xFF"), "⌂ ");
}

TEST(Cp437, TheUpperHalf) {
  EXPECT_EQ(Cp437ToUtf8("\x80\x81\x9B\x9E\x9F\xA9\xAE"), "Çü¢₧ƒ⌐«");
  EXPECT_EQ(Cp437ToUtf8("\xB0\xB3\xBA\xC4\xC5\xCD\xCE\xD9\xDA\xDB\xDC\xDD\xDE\xDF"), "░│║─┼═╬┘┌█▄▌▐▀");
  EXPECT_EQ(Cp437ToUtf8("\xE0\xE1\xE6\xEC\xF0\xF9\xFA\xFB\xFC\xFD\xFE"), "αßµ∞≡∙·√ⁿ²■");
}

TEST(Cp437, EveryByteIsOnePrintableCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code = Cp437CodePoint(static_cast<std::uint8_t>(byte));
    EXPECT_GE(code, 0x20u) << byte;
    EXPECT_NE(code, 0x7Fu) << byte;
    if (byte >= 0x20 && byte < 0x7F) {
      EXPECT_EQ(code, static_cast<char32_t>(byte));
    }
    std::string utf8;
    AppendCp437Glyph(utf8, static_cast<std::uint8_t>(byte));
    // The UTF-8 length follows from the code point: 41h takes one byte, 80h (Ç, U+00C7) two and
    // B0h (░, U+2591) three. A glyph beyond U+FFFF would need four and fail here.
    EXPECT_EQ(utf8.size(), code < 0x80 ? 1u : code < 0x800 ? 2u : 3u) << byte;
  }
}

}  // namespace
}  // namespace platform
