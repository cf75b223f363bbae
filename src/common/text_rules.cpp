/*
 * Applies byte-wise text rules that ignore the locale, so code page 437 characters pass through
 * unchanged.
 */
#include "common/text_rules.h"

namespace common {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Only the tail is cut; a NUL between other characters stays.
std::string TrimNuls(std::string_view field) {
  std::size_t end = field.size();
  while (end > 0 && field[end - 1] == '\0') --end;
  return std::string(field.substr(0, end));
}

std::string BlankControls(std::string_view text) {
  std::string blanked(text);
  for (char& c : blanked) {
    // Where char is signed, bytes from 128 up would otherwise be negative and count as controls.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return blanked;
}

std::string_view Left(std::string_view text, std::size_t length) { return text.substr(0, length); }

std::string Decimal(long long value) { return std::to_string(value); }

}  // namespace common
