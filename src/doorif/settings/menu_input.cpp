#include "doorif/settings/menu_input.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "board/layout/real48.h"
#include "common/integer_rule.h"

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

// Whether the whole text is a whole number by the rule, whatever its size.
bool IsWholeNumberText(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  if (text[at] == '+' || text[at] == '-') ++at;
  const bool hex = at < text.size() && text[at] == '$';
  if (hex) ++at;
  if (at == text.size()) return false;
  for (; at < text.size(); ++at) {
    if (!IsDigit(text[at]) && !(hex && std::isxdigit(static_cast<unsigned char>(text[at])))) return false;
  }
  return true;
}

// Whether a whole-number reply that is a number lies within [low, high]. The
// integer rule gives no value for a magnitude of 2^31 or more: no field holds that.
bool WholeNumberFits(std::string_view reply, std::int32_t low, std::int32_t high) {
  if (!IsWholeNumberText(reply)) return true;
  const std::optional<std::int32_t> value = common::ParseInteger(reply);
  return value && *value >= low && *value <= high;
}

// The value of a reply by the real rule; nullopt when it is no real number. A
// value past the range of a double comes back infinite.
std::optional<double> RealOf(std::string_view reply) {
  const std::size_t start = reply.find_first_not_of(' ');
  if (start == std::string_view::npos || !IsRealText(reply.substr(start))) return std::nullopt;
  // The text is plain decimal (checked above), which strtod reads alike in
  // every locale the program runs in: it never sets one.
  const std::string text(reply.substr(start));
  return std::strtod(text.c_str(), nullptr);
}

// Past the 6-byte real's largest value a number cannot be kept.
bool Real48Holds(double value) { return std::isfinite(value) && std::fabs(value) < std::ldexp(1.0, 127); }

}  // namespace

std::string TextReply(std::string_view reply, std::size_t maxLength) {
  return std::string(reply.substr(0, maxLength));
}

std::int16_t SignedReply(std::string_view reply) { return common::Integer16Of(reply); }

std::uint16_t UnsignedReply(std::string_view reply) { return common::Unsigned16Of(reply); }

double RealReply(std::string_view reply) {
  const std::optional<double> value = RealOf(reply);
  if (!value || !Real48Holds(*value)) return 0;
  return DecodeReal48(EncodeReal48(*value));
}

bool SignedReplyFits(std::string_view reply) { return WholeNumberFits(reply, -32768, 32767); }

bool UnsignedReplyFits(std::string_view reply) { return WholeNumberFits(reply, 0, 65535); }

bool RealReplyFits(std::string_view reply) {
  const std::optional<double> value = RealOf(reply);
  return !value || Real48Holds(*value);
}

std::string FormatHostVersion(double version) {
  char text[400];
  std::snprintf(text, sizeof text, "%.2f", version);
  return text;
}

}  // namespace hgears
