#include "doorif/settings/menu_input.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "common/integer_rule.h"
#include "doorif/settings/real48.h"

namespace hgears {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at `at`.
std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// Whether the whole text is a real number by the rule (after the leading blanks).
bool IsRealText(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t whole = Digits(text, at);
  if (whole == 0) return false;
  at += whole;
  if (at < text.size() && text[at] == '.') {
    std::size_t fraction = Digits(text, at + 1);
    if (fraction == 0) return false;
    at += 1 + fraction;
  }
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    std::size_t exponent = Digits(text, at);
    if (exponent == 0) return false;
    at += exponent;
  }
  return at == text.size();
}

}  // namespace

std::string TextReply(std::string_view reply, std::size_t maxLength) {
  return std::string(reply.substr(0, maxLength));
}

std::int16_t SignedReply(std::string_view reply) { return common::Integer16Of(reply); }

std::uint16_t UnsignedReply(std::string_view reply) { return common::Unsigned16Of(reply); }

double RealReply(std::string_view reply) {
  std::size_t start = reply.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  std::string_view text = reply.substr(start);
  if (!IsRealText(text)) return 0;
  // from_chars takes no "+" sign; the rule does.
  bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return 0;  // out of range too
  // Past the 6-byte real's largest value the number cannot be kept: invalid.
  if (!std::isfinite(value) || value >= std::ldexp(1.0, 127)) return 0;
  if (negative) value = -value;
  return DecodeReal48(EncodeReal48(value));
}

std::string FormatHostVersion(double version) {
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", version);
  return text;
}

}  // namespace hgears
