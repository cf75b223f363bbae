/*
 * Turns text into integers by one strict parser, on which the other functions build: one turns its
 * failure into 0, and the 16-bit forms then cut that result to its low bits.
 */
#include "common/integer_rule.h"

namespace common {

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  bool hex = at < text.size() && text[at] == '$';
  if (hex) ++at;
  // Blanks, a lone sign or a bare "$" end here, as no digit follows.
  if (at == text.size()) return std::nullopt;
  // A magnitude of 2^31 or more is not a number; stop accumulating past it.
  constexpr long long kLimit = 1LL << 31;
  long long magnitude = 0;
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], hex);
    if (digit < 0) return std::nullopt;
    // The magnitude is below 2^31 before each step, so multiplying by 16 cannot overflow 64 bits.
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    if (magnitude >= kLimit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t IntegerOf(std::string_view text) { return ParseInteger(text).value_or(0); }

// "40000" wraps to -25536 here, while Unsigned16Of keeps 40000.
std::int16_t Integer16Of(std::string_view text) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(IntegerOf(text) & 0xFFFF));
}

std::uint16_t Unsigned16Of(std::string_view text) {
  return static_cast<std::uint16_t>(IntegerOf(text) & 0xFFFF);
}

}  // namespace common
