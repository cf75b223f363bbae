#pragma once
// Small text rules shared by both programs.

#include <string>
#include <string_view>

namespace common {

// Upper case of the letters a to z only.
std::string UpperCase(std::string_view text);

// A fixed-width field without its trailing NUL characters.
std::string TrimNuls(std::string_view field);

// The first `length` characters (the whole text when shorter).
std::string_view Left(std::string_view text, std::size_t length);

// Decimal text of a number, no padding.
std::string Decimal(long long value);

}  // namespace common
