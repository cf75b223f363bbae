#pragma once
// The door log's rule for a logout record read the slow, obvious way, for
// the tests and the fuzz target to hold the quick readings against: a line
// counts when its first nine words (runs of characters other than the blank)
// are each a number by the integer rule; word 1 is the door, word 2 the
// minutes as a 16-bit unsigned value.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/integer_rule.h"

namespace testing_support {

struct PlainLogout {
  std::int32_t door = 0;
  std::uint16_t minutes = 0;
};

inline std::optional<PlainLogout> PlainLogoutRecord(std::string_view line) {
  std::optional<std::int32_t> numbers[9];
  for (auto& number : numbers) {
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const std::string_view word = line.substr(0, line.find(' '));
    line.remove_prefix(word.size());
    if (word.empty()) return std::nullopt;
    number = common::ParseInteger(word);
    if (!number) return std::nullopt;
  }
  return PlainLogout{*numbers[0], static_cast<std::uint16_t>(*numbers[1])};
}

}  // namespace testing_support
