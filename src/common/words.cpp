/*
 * Splits a line at blanks without copying it, so an extracted word is valid only as long as the
 * line's own text.
 */
#include "common/words.h"

namespace common {

std::string_view ExtractWord(std::string_view line, int n) {
  std::size_t at = 0;
  for (int word = 1;; ++word) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at == line.size()) return {};
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    if (word == n) {
      // The last word of the line keeps the blanks that end the line.
      std::size_t next = line.find_first_not_of(' ', end);
      // In "AB CD  ", word 1 is "AB" and word 2 is "CD  ".
      return next == std::string_view::npos ? line.substr(at) : line.substr(at, end - at);
    }
    at = end;
  }
}

// Counts the starts of words, so a run of several blanks separates just once.
int CountWords(std::string_view line) {
  int count = 0;
  bool inWord = false;
  for (char c : line) {
    if (c == ' ') {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

}  // namespace common
