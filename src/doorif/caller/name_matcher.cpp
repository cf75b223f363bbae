#include "doorif/caller/name_matcher.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "board/user_ctl_layout.h"

namespace hgears {

namespace {

constexpr std::size_t kNameOffset = kUserNameOffset;
constexpr std::size_t kNameWidth = kUserNameWidth;
// The passes below take the name and the byte after it as one 32-byte window.
static_assert(kNameWidth + 1 == 32, "the name's window is 32 bytes");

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

// False only when no position of the record's name holds the caller's first
// two characters in either case. Letters are folded to lower case by setting
// bit 0x20, which folds some other bytes together too (@ with `, [ with {):
// that only lets a few more records through to the full match.
#if defined(__SSE2__)
struct Filter {
  __m128i fold, first, second;
  bool twoCharacters;

  bool MayHold(const std::uint8_t* record) const {
    auto equal = [&](const std::uint8_t* at, __m128i wanted) {
      return _mm_cmpeq_epi8(_mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), fold), wanted);
    };
    // Name bytes 0-15 and 16-31 (the last lies past the name; a match never
    // starts there, the full match sees to that).
    __m128i low = equal(record + kNameOffset, first), high = equal(record + kNameOffset + 16, first);
    if (twoCharacters) {
      low = _mm_and_si128(low, equal(record + kNameOffset + 1, second));
      high = _mm_and_si128(high, equal(record + kNameOffset + 17, second));
    }
    return _mm_movemask_epi8(_mm_or_si128(low, high)) != 0;
  }
};
#else
struct Filter {
  bool MayHold(const std::uint8_t*) const { return true; }
};
#endif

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
  twoCharacters_ = name_.size() >= 2;
  startsWithBlank_ = name_.front() == ' ' || name_.front() == '\0';
  endsWithBlank_ = name_.back() == ' ' || name_.back() == '\0';
  firstFolded_ = static_cast<std::uint8_t>(first | 0x20);
  secondFolded_ = twoCharacters_ ? static_cast<std::uint8_t>(name_[1] | 0x20) : 0;
}

namespace {

Filter FilterOf(std::uint8_t first, std::uint8_t second, bool twoCharacters) {
#if defined(__SSE2__)
  return {_mm_set1_epi8(0x20), _mm_set1_epi8(static_cast<char>(first)), _mm_set1_epi8(static_cast<char>(second)),
          twoCharacters};
#else
  (void)first, (void)second, (void)twoCharacters;
  return {};
#endif
}

}  // namespace

NameMatch NameMatcher::Match(const std::uint8_t* record) const {
  if (!usable_ || !FilterOf(firstFolded_, secondFolded_, twoCharacters_).MayHold(record)) return NameMatch::kNone;
  return MatchFound(record);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// The quick pass with the 32-byte registers most x86-64 processors have: the
// name's window in one load, half the instructions a record of the SSE2 pass.
// The records it lets through are the SSE2 pass's (the same bytes 1-32
// tested). Chosen once, where the processor has it.
__attribute__((target("avx2"))) const std::uint8_t* FirstCandidateAvx2(const std::uint8_t* from,
                                                                       const std::uint8_t* end, std::uint8_t first,
                                                                       std::uint8_t second, bool twoCharacters) {
  const __m256i fold = _mm256_set1_epi8(0x20);
  const __m256i wantFirst = _mm256_set1_epi8(static_cast<char>(first));
  const __m256i wantSecond = _mm256_set1_epi8(static_cast<char>(second));
  // For a name of one character the second test passes every position.
  const __m256i anySecond = _mm256_set1_epi8(twoCharacters ? 0 : -1);
  for (; from < end; from += kUserRecordSize) {
    const auto* window = reinterpret_cast<const __m256i*>(from + kNameOffset);
    const auto* shifted = reinterpret_cast<const __m256i*>(from + kNameOffset + 1);
    const __m256i firsts = _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(window), fold), wantFirst);
    const __m256i seconds = _mm256_or_si256(
        _mm256_cmpeq_epi8(_mm256_or_si256(_mm256_loadu_si256(shifted), fold), wantSecond), anySecond);
    if (_mm256_movemask_epi8(_mm256_and_si256(firsts, seconds)) != 0) return from;
  }
  return end;
}

bool HasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}

}  // namespace
#endif

const std::uint8_t* NameMatcher::FirstCandidate(const std::uint8_t* from, const std::uint8_t* end) const {
  if (!usable_) return end;
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) return FirstCandidateAvx2(from, end, firstFolded_, secondFolded_, twoCharacters_);
#endif
  const Filter filter = FilterOf(firstFolded_, secondFolded_, twoCharacters_);
  for (; from < end; from += kUserRecordSize) {
    if (filter.MayHold(from)) return from;
  }
  return end;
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
      if (std::memcmp(name + start, name_.data(), length) != 0) continue;
      // A part counts only as whole words of the record's name, so that BOB
      // SMITH is not taken for BOB SMITHERS: it begins the name or follows a
      // blank, and ends the name (the padding next) or stands before a blank.
      const std::size_t end = start + length;
      const bool wordStart = startsWithBlank_ || start == 0 || name[start - 1] == ' ';
      const bool wordEnd = endsWithBlank_ || end == kNameWidth || name[end] == ' ' || name[end] == '\0';
      if (!wordStart || !wordEnd) continue;
      // Candidates come in order, so a whole name would have been the first
      // match: one further in is a part of the name, whatever follows it.
      const bool whole = start == 0 && OnlyPadding(record + kNameOffset + length, kNameWidth - length);
      return whole ? NameMatch::kWhole : NameMatch::kPart;
    }
  }
  return NameMatch::kNone;
}

NameMatch MatchName(std::string_view upperCallerName, const std::uint8_t* record) {
  return NameMatcher(upperCallerName).Match(record);
}

}  // namespace hgears
