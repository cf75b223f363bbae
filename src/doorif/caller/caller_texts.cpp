/*
 * Turns two raw fields of a user record into the text shown to the operator; neither function
 * checks that the characters are digits.
 */
#include "doorif/caller/user_base.h"

namespace hgears {

std::string PhoneText(std::string_view phone) {
  const std::size_t first = phone.find_first_not_of(' ');
  std::string text;
  if (first != std::string_view::npos) {
    const std::size_t last = phone.find_last_not_of(' ');
    for (char c : phone.substr(first, last - first + 1)) {
      if (c != '\0') text += c;
    }
  }
  // Counted after NULs are dropped: 5551234 becomes 555-1234, while lengths other than 7 and 10
  // pass unchanged, as 555 1234 does with its 8.
  if (text.size() == 7) {
    text = text.substr(0, 3).append("-").append(text, 3);
  } else if (text.size() == 10) {
    text = text.substr(0, 3).append("-").append(text, 3, 3).append("-").append(text, 6);
  }
  return text;
}

std::string LastOnDate(std::string_view lastCallDate) {
  std::string date(lastCallDate.substr(0, 9));
  // Pads a short date with NULs so that the fixed indexes below exist.
  date.resize(9, '\0');
  std::string text;
  text += date[0] == ' ' ? '0' : date[0];
  text += date[1];
  text += '/';
  text += date[3];
  text += date[4];
  text += '/';
  text += date[6];
  text += date[7];
  return text;
}

}  // namespace hgears
