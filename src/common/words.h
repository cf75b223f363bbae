#pragma once
// Words of a line: maximal runs of characters other than the blank (only the
// blank, character 32, separates words; tabs do not).

#include <string>
#include <string_view>

namespace common {

// Word n (1 or more) of the line; empty when there are fewer than n words. The
// last word of the line runs to the end of the line, trailing blanks included.
std::string_view ExtractWord(std::string_view line, int n);

// The number of words of the line (0 for an empty or all-blank line).
int CountWords(std::string_view line);

}  // namespace common
