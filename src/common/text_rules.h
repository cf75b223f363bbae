#pragma once
// Small text rules shared by both programs.

#include <string>
#include <string_view>

namespace common {

// Upper case of the letters a to z only.
std::string UpperCase(std::string_view text);

// A fixed-width field without its trailing NUL characters.
std::string TrimNuls(std::string_view field);

// The text with every control byte (0 to 31, and 127) replaced by a blank.
// A text from the host's files (a caller's name or city, a board name) goes
// through this before it stands in a line of a file or on the console, so it
// can neither end the line early nor carry a terminal sequence. 8-bit
// characters stay: they are code page 437 glyphs.
std::string BlankControls(std::string_view text);

// The first `length` characters (the whole text when shorter).
std::string_view Left(std::string_view text, std::size_t length);

// Decimal text of a number, no padding.
std::string Decimal(long long value);

}  // namespace common
