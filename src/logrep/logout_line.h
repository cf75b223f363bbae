#pragma once
// The door and minutes of the usual logout line, read at a glance from the
// line's first 16 bytes: "<door> <minutes> <more>" with a door of 1 to 4 and
// minutes of 1 to 5 plain digits. Any other line is left to the general rule
// of words and integers, which these readings agree with on the lines they
// take. Every function here needs the 16 bytes from the line's start to be
// readable; bytes past the line's end may be among them.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "logrep/line_breaks.h"

namespace hgearlog {

namespace logout_line {

inline std::uint64_t Load64(const char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

inline std::uint32_t Load32(const char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

// The number of the first `length` (1 to 4) bytes of `bytes`, all digits.
inline std::uint32_t DigitsValue4(std::uint32_t bytes, unsigned length) {
  bytes = (bytes << ((32 - 8 * length) & 31)) & 0x0F0F0F0F;
  bytes = ((bytes * 10) + (bytes >> 8)) & 0x00FF00FF;
  return ((bytes * 100) + (bytes >> 16)) & 0xFFFF;
}

// The number of the first `length` (1 to 8) bytes of `bytes`, all digits.
inline std::uint32_t DigitsValue(std::uint64_t bytes, unsigned length) {
  // The digits move to the top, the last one in the highest byte, and are
  // combined pairwise: 8 digits in three multiplications.
  bytes = (bytes << ((64 - 8 * length) & 63)) & 0x0F0F0F0F0F0F0F0FULL;
  bytes = (bytes * 2561) >> 8;
  bytes = ((bytes & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return static_cast<std::uint32_t>(((bytes & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
}

inline constexpr unsigned kLongestDoor = 4, kLongestMinutes = 5;

// Where the two blanks of a logout line stand, from the mask of the blanks
// among its first 16 bytes; false when the words between them are of no
// length the quick readings take.
struct Blanks {
  unsigned first, second;
};
inline bool FindBlanks(std::uint32_t blanks, Blanks& at) {
  at.first = static_cast<unsigned>(std::countr_zero(blanks | 0x10000));
  at.second = static_cast<unsigned>(std::countr_zero((blanks & (blanks - 1)) | 0x10000));
  // Lengths 1 to 4 and 1 to 5, told by one unsigned comparison each.
  return at.first - 1 < kLongestDoor && at.second - at.first - 2 < kLongestMinutes;
}

// Word 3 must begin right after the second blank, inside the line, for
// word 2 to end there. Up to the second blank all bytes are digits or
// blanks, and no line end is either, so the line runs on that far.
inline constexpr std::array<bool, 256> kWordStarts = [] {
  std::array<bool, 256> starts{};
  for (unsigned c = 0; c < 256; ++c) starts[c] = c != ' ' && !EndsLine(static_cast<char>(c));
  return starts;
}();
inline bool ThirdWordFollows(const char* s, const Blanks& at) {
  return kWordStarts[static_cast<unsigned char>(s[at.second + 1])];
}

// The bytes that must be digits for each pair of lengths.
inline constexpr std::uint32_t DigitsNeeded(const Blanks& at) {
  return ((1u << at.second) - 1) & ~(1u << at.first);
}

}  // namespace logout_line

// The reading with the instructions every processor of the family has.
inline __attribute__((always_inline)) bool ReadLogoutLine(const char* s, std::int32_t& door,
                                                          std::uint16_t& minutes) {
  using namespace logout_line;
  std::uint32_t blanks = 0, digits = 0;
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
  digits = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)))));
#else
  for (int i = 0; i < 16; ++i) {
    blanks |= static_cast<std::uint32_t>(s[i] == ' ') << i;
    digits |= static_cast<std::uint32_t>(s[i] >= '0' && s[i] <= '9') << i;
  }
#endif
  Blanks at{};
  if (!FindBlanks(blanks, at)) return false;
  const std::uint32_t need = DigitsNeeded(at);
  if ((digits & need) != need || !ThirdWordFollows(s, at)) return false;
  door = static_cast<std::int32_t>(DigitsValue4(Load32(s), at.first));
  const char* minutesText = s + at.first + 1;
  const unsigned minutesLength = at.second - at.first - 1;
  minutes = static_cast<std::uint16_t>(minutesLength <= 4
                                           ? DigitsValue4(Load32(minutesText), minutesLength)
                                           : DigitsValue(Load64(minutesText), minutesLength));
  return true;
}

#if HG_X86
namespace logout_line {

// For each pair of lengths, the shuffle that takes the door's digits to bytes
// 0 to 3 and the minutes' to bytes 8 to 15, each number ending in the last of
// its bytes, and zeros in the others.
struct Shape {
  alignas(16) std::array<std::uint8_t, 16> shuffle;
};
constexpr std::array<Shape, kLongestDoor * kLongestMinutes> MakeShapes() {
  std::array<Shape, kLongestDoor * kLongestMinutes> shapes{};
  for (unsigned doorLength = 1; doorLength <= kLongestDoor; ++doorLength) {
    for (unsigned minutesLength = 1; minutesLength <= kLongestMinutes; ++minutesLength) {
      auto& shuffle = shapes[(doorLength - 1) * kLongestMinutes + minutesLength - 1].shuffle;
      shuffle.fill(0x80);  // a zero byte
      for (unsigned j = 0; j < doorLength; ++j)
        shuffle[3 - j] = static_cast<std::uint8_t>(doorLength - 1 - j);
      for (unsigned j = 0; j < minutesLength; ++j)
        shuffle[15 - j] = static_cast<std::uint8_t>(doorLength + minutesLength - j);
    }
  }
  return shapes;
}
inline constexpr auto kShapes = MakeShapes();

}  // namespace logout_line

// The same reading with byte shuffles and multiply-adds: both numbers at
// once, from the same 16 bytes.
__attribute__((target("ssse3,sse4.1,bmi,bmi2,popcnt"))) inline bool ReadLogoutLineShuffled(
    const char* s, std::int32_t& door, std::uint16_t& minutes) {
  using namespace logout_line;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const auto blanks =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
  Blanks at{};
  if (!FindBlanks(blanks, at)) return false;
  // Digits become 0 to 9; every other byte something larger.
  const __m128i values = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const auto digits = static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(values, _mm_set1_epi8(9)), values)));
  const std::uint32_t need = DigitsNeeded(at);
  if ((digits & need) != need || !ThirdWordFollows(s, at)) return false;
  const Shape& shape = kShapes[(at.first - 1) * kLongestMinutes + (at.second - at.first - 2)];
  const __m128i placed = _mm_shuffle_epi8(
      values, _mm_load_si128(reinterpret_cast<const __m128i*>(shape.shuffle.data())));
  // Pairs of digits, then pairs of pairs: the door in lane 0, the minutes'
  // first and last four digits in lanes 2 and 3.
  const __m128i pairs = _mm_maddubs_epi16(placed, _mm_set1_epi16(0x010A));
  const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  door = _mm_cvtsi128_si32(quads);
  minutes =
      static_cast<std::uint16_t>(_mm_extract_epi32(quads, 2) * 10000 + _mm_extract_epi32(quads, 3));
  return true;
}
#endif

}  // namespace hgearlog
