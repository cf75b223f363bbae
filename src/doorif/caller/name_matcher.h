#pragma once
// The match of the caller's name against user records (the rule is
// MatchName's), prepared once for the name: a scan tests every record of the
// user base, and the test must cost little beside reading the record.

#include <cstdint>
#include <string_view>

#include "doorif/caller/user_base.h"

namespace hgears {

class NameMatcher {
 public:
  // `upperCallerName` must outlive the matcher.
  explicit NameMatcher(std::string_view upperCallerName);

  NameMatch Match(const std::uint8_t* record) const;

  // The first record from `from` on, before `end` (records one after the
  // other), that may hold the caller's name, or `end`: none of the records
  // passed over does. Most records of a user base are passed over after a
  // few instructions each.
  const std::uint8_t* FirstCandidate(const std::uint8_t* from, const std::uint8_t* end) const;

 private:
  NameMatch MatchFound(const std::uint8_t* record) const;

  std::string_view name_;
  bool usable_ = false;
  std::uint64_t firstUpper_ = 0, firstLower_ = 0;  // the first character in all eight bytes
  // The first two characters as the quick pass over records compares them,
  // letters folded to lower case (the second unused for a name of one).
  std::uint8_t firstFolded_ = 0, secondFolded_ = 0;
  bool twoCharacters_ = false;
  // A caller's name that itself begins (ends) with a blank or NUL meets a
  // word edge of the record's name wherever it lies.
  bool startsWithBlank_ = false, endsWithBlank_ = false;
};

}  // namespace hgears
