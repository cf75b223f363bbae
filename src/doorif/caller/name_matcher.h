#pragma once
// The match of the caller's name against user records (the rule is
// MatchName's), prepared once for the name: a scan tests every record of the
// user base, and the test must cost little beside reading the record.

#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "doorif/caller/user_base.h"

namespace hgears {

class NameMatcher {
 public:
  // `upperCallerName` must outlive the matcher.
  explicit NameMatcher(std::string_view upperCallerName);

  NameMatch Match(const std::uint8_t* record) const {
    if (!usable_ || !MayHold(record)) return NameMatch::kNone;
    return MatchFound(record);
  }

 private:
  // False only when no position of the record's name holds the caller's
  // first two characters in either case; most records of a user base end
  // here after a few instructions. Letters are folded to lower case by
  // setting bit 0x20, which folds some other bytes together too: that only
  // lets a few more records through to the full match.
  bool MayHold(const std::uint8_t* record) const {
#if defined(__SSE2__)
    const __m128i fold = _mm_set1_epi8(0x20);
    auto equal = [&](const std::uint8_t* at, __m128i wanted) {
      return _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), fold), wanted);
    };
    // Name bytes 0-15 and 16-31 (the last lies past the name; a match never
    // starts there, the full match sees to that).
    __m128i low = equal(record + 1, first_), high = equal(record + 17, first_);
    if (twoCharacters_) {
      low = _mm_and_si128(low, equal(record + 2, second_));
      high = _mm_and_si128(high, equal(record + 18, second_));
    }
    return _mm_movemask_epi8(_mm_or_si128(low, high)) != 0;
#else
    (void)record;
    return true;
#endif
  }

  NameMatch MatchFound(const std::uint8_t* record) const;

  std::string_view name_;
  bool usable_ = false;
  std::uint64_t firstUpper_ = 0, firstLower_ = 0;  // the first character in all eight bytes
#if defined(__SSE2__)
  bool twoCharacters_ = false;
  __m128i first_{}, second_{};  // folded, in all sixteen bytes
#endif
};

}  // namespace hgears
