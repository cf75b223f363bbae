#pragma once
// The reading direction of a layout entry's meaning: a value as a file holds
// it, decoded and checked. What the report shows is UTF-8 and escaped; what
// is wrong with the value is said in findings.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/layout/layout.h"
#include "doorif/inspect/finding.h"

namespace hgears::inspect {

struct Value {
  std::string shown;                // as the report shows it
  std::optional<long long> number;  // the value of a number
  std::string text;                 // the bytes of a text as the file holds them
  std::vector<Finding> findings;
};

// A value held as text: a line between its prefix and suffix, a text field
// of a record without its padding, a string[N]'s characters. `utf8`: the
// file's texts are UTF-8 (BBSDEV.DRP), else code page 437.
Value DecodeText(std::string_view raw, const layout::Meaning& meaning, bool utf8 = false);

// MAJOR.MINOR, each decimal digits alone: the two numbers, or nullopt.
std::optional<std::pair<long long, long long>> ParseVersion(std::string_view text);

// A value held as a binary number.
Value DecodeNumber(long long number, const layout::Meaning& meaning);

// A whole number as doors read one: an optional minus sign and decimal
// digits, nothing else (no blank either side).
std::optional<long long> ParseWhole(std::string_view text);

}  // namespace hgears::inspect
