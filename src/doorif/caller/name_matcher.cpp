#include "doorif/caller/name_matcher.h"

#include <bit>
#include <cstring>

#include "doorif/caller/user_record.h"

namespace hgears {

namespace {

constexpr std::size_t kNameOffset = 1;
constexpr std::size_t kNameWidth = 31;

// The full match works on eight name bytes at a time: the letters a to z
// upper-cased by word arithmetic, candidate positions of the name's first
// character found the same way, and only those compared in full.
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
static_assert(std::endian::native == std::endian::little, "name bytes are taken as little-endian words");

std::uint64_t UpperCaseWord(std::uint64_t bytes) {
  const std::uint64_t low7 = bytes & ~kHighBits;
  const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'a');     // high bit set from 'a' up
  const std::uint64_t aboveZ = low7 + kOnes * (0x80 - 'z' - 1);   // high bit set above 'z'
  const std::uint64_t lower = atLeastA & ~aboveZ & ~bytes & kHighBits;
  return bytes ^ (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
}

// High bit set in every byte that is zero (and maybe in some just above one:
// candidates only, each is compared in full).
std::uint64_t ZeroBytes(std::uint64_t bytes) { return (bytes - kOnes) & ~bytes & kHighBits; }

// Nothing but NUL and blank padding in the bytes.
bool OnlyPadding(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != '\0' && bytes[i] != ' ') return false;
  }
  return true;
}

}  // namespace

NameMatcher::NameMatcher(std::string_view upperCallerName) : name_(upperCallerName) {
  // An empty name matches nothing: it would otherwise hand the door the first
  // record of the user base, often the sysop's. So does a name of blanks only
  // (an empty or damaged caller file gives " "): it would pick the first user
  // whose name has a blank in it.
  usable_ = name_.size() <= kNameWidth && name_.find_first_not_of(' ') != std::string_view::npos;
  if (!usable_) return;
  const auto first = static_cast<std::uint8_t>(name_[0]);
  firstUpper_ = kOnes * first;
  firstLower_ = first >= 'A' && first <= 'Z' ? kOnes * (first | 0x20u) : firstUpper_;
#if defined(__SSE2__)
  twoCharacters_ = name_.size() >= 2;
  first_ = _mm_set1_epi8(static_cast<char>(first | 0x20));
  if (twoCharacters_) second_ = _mm_set1_epi8(static_cast<char>(name_[1] | 0x20));
#endif
}

NameMatch NameMatcher::MatchFound(const std::uint8_t* record) const {
  const std::size_t length = name_.size();
  // Candidates: the first character in either case, in bytes 1 to 32 of the
  // record (byte 32 lies past the name; no match may start or reach there).
  std::uint64_t hits[4];
  std::uint64_t any = 0;
  for (std::size_t w = 0; w < 4; ++w) {
    std::uint64_t word;
    std::memcpy(&word, record + kNameOffset + 8 * w, sizeof word);
    hits[w] = ZeroBytes(word ^ firstUpper_) | ZeroBytes(word ^ firstLower_);
    any |= hits[w];
  }
  if (any == 0) return NameMatch::kNone;

  std::uint64_t words[4];
  std::memcpy(words, record + kNameOffset, sizeof words);
  for (auto& word : words) word = UpperCaseWord(word);
  const char* name = reinterpret_cast<const char*>(words);
  const std::size_t lastStart = kNameWidth - length;
  for (std::size_t w = 0; w < 4; ++w) {
    for (std::uint64_t bits = hits[w]; bits != 0; bits &= bits - 1) {
      const std::size_t start = w * 8 + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
      if (start > lastStart) return NameMatch::kNone;
      if (std::memcmp(name + start, name_.data(), length) == 0) {
        // Candidates come in order, so a whole name would have been the first
        // match: one further in is a part of the name, whatever follows it.
        const bool whole =
            start == 0 && OnlyPadding(record + kNameOffset + length, kNameWidth - length);
        return whole ? NameMatch::kWhole : NameMatch::kPart;
      }
    }
  }
  return NameMatch::kNone;
}

NameMatch MatchName(std::string_view upperCallerName, const std::uint8_t* record) {
  return NameMatcher(upperCallerName).Match(record);
}

}  // namespace hgears
