#pragma once
// Code page 437, the PC's character set, as Unicode: every byte has a glyph,
// including the control range (smileys, card suits, arrows) and 127 (a house);
// 0 and 255 show as blanks.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

char32_t Cp437CodePoint(std::uint8_t byte);

// Appends the UTF-8 form of the byte's glyph.
void AppendCp437Glyph(std::string& utf8, std::uint8_t byte);

// The UTF-8 text of a code page 437 text, one glyph per byte.
std::string Cp437ToUtf8(std::string_view text);

// The nearest ASCII character of the byte's glyph, for a terminal or log that
// shows nothing else: ASCII as it is, blanks as blanks, box lines as "-", "|"
// and "+" (corners and joints), blocks and shades as "#", every other glyph
// (letters with accents, symbols, the pictures of the control range) as "*".
char Cp437NearestAscii(std::uint8_t byte);

}  // namespace platform
