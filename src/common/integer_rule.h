#pragma once
// The integer of a text: leading blanks are skipped; an optional "+" or "-"
// followed by decimal digits, or by "$" and hexadecimal digits, makes the
// number; an empty text or any other character anywhere (a trailing blank
// included) gives 0, and so does a magnitude of 2^31 or more.

#include <cstdint>
#include <optional>
#include <string_view>

namespace common {

// The number, or nullopt when the text is not a whole number by the rule.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The integer of a text (0 when it is not a number).
std::int32_t IntegerOf(std::string_view text);
// The same, kept in a 16-bit field: the low 16 bits.
std::int16_t Integer16Of(std::string_view text);
std::uint16_t Unsigned16Of(std::string_view text);

}  // namespace common
