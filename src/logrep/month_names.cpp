/*
 * Looks month abbreviations up in a fixed table of string literals, so the returned views stay
 * valid for good.
 */
#include "logrep/month_names.h"

#include <array>

namespace hgearlog {

std::string_view MonthName(int month) {
  static constexpr std::array<std::string_view, 12> kNames = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (month < 1 || month > 12) return {};
  return kNames[static_cast<std::size_t>(month - 1)];
}

}  // namespace hgearlog
