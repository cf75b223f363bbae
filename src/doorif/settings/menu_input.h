#pragma once
// How the setup menu takes a typed reply into a field. An empty reply keeps the
// field (the caller checks that); any other reply, blanks included, is taken by
// the field's rule below. Invalid numbers are not reported: they store 0.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hgears {

inline constexpr std::size_t kBoardNameLength = 65;
inline constexpr std::size_t kSysopNameLength = 31;

// A text field: the reply cut to the field's length.
std::string TextReply(std::string_view reply, std::size_t maxLength);

// A whole-number field: the integer rule (leading blanks, sign, decimal or "$"
// hexadecimal digits, nothing after; a magnitude below 2^31), kept as its low 16
// bits; anything else is 0.
std::int16_t SignedReply(std::string_view reply);
std::uint16_t UnsignedReply(std::string_view reply);

// The host version: leading blanks, an optional sign, digits with an optional
// point and fraction, an optional exponent ("E" or "e", optional sign, digits),
// nothing after. Anything else, and a value too large to keep, is 0. The value
// comes back as the 6-byte real of the settings file holds it.
double RealReply(std::string_view reply);

// Whether the field can hold what the reply asks for. A reply that is a number
// by the field's rule but lies outside the field's range (security level
// 99999, a baud of -1, a version of 1E39) does not fit: the menu refuses it and
// the field keeps its value. Any other reply fits, text that is no number too
// (it stores 0 by the rules above).
bool SignedReplyFits(std::string_view reply);    // -32768 to 32767
bool UnsignedReplyFits(std::string_view reply);  // 0 to 65535
bool RealReplyFits(std::string_view reply);      // what the 6-byte real holds: a magnitude below 2^127

// The host version as the form shows it: two decimals, no padding ("16.00").
std::string FormatHostVersion(double version);

}  // namespace hgears
