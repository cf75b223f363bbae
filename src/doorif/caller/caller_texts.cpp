#include <cstring>

#include "doorif/caller/user_base.h"
#include "doorif/caller/user_record.h"

namespace hgears {

namespace {

constexpr std::size_t kNameOffset = 1;
constexpr std::size_t kNameWidth = 31;

char Upper(std::uint8_t c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c); }

}  // namespace

bool NameMatches(std::string_view upperCallerName, const std::uint8_t* record) {
  if (upperCallerName.size() > kNameWidth) return false;
  char name[kNameWidth];
  for (std::size_t i = 0; i < kNameWidth; ++i) name[i] = Upper(record[kNameOffset + i]);
  return std::string_view(name, kNameWidth).find(upperCallerName) != std::string_view::npos;
}

std::string PhoneText(std::string_view phone) {
  const std::size_t first = phone.find_first_not_of(' ');
  std::string text;
  if (first != std::string_view::npos) {
    const std::size_t last = phone.find_last_not_of(' ');
    for (char c : phone.substr(first, last - first + 1)) {
      if (c != '\0') text += c;
    }
  }
  if (text.size() == 7) {
    text.insert(3, "-");
  } else if (text.size() == 10) {
    text.insert(3, "-");
    text.insert(7, "-");
  }
  return text;
}

std::string LastOnDate(std::string_view lastCallDate) {
  std::string date(lastCallDate.substr(0, 9));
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
