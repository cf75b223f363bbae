#pragma once
// The door and minutes of the usual logout line, read at a glance from the
// line's first 16 bytes: "<door> <minutes> <more>" with a door and minutes of
// 1 to 4 plain digits each, a single blank after each, and a digit next, as
// the month of a logout line is. Any other line is left to the general rule
// of words and integers, which these readings agree with on the lines they
// take: word 3 begins at that digit, so word 2 ends at its blank. Every
// function here needs the 16 bytes from the line's start to be readable;
// bytes past the line's end may be among them.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "logrep/line_breaks.h"

namespace hgearlog {

namespace logout_line {

inline constexpr unsigned kLongestNumber = 4;

// The lengths of door and minutes that the quick readings take, numbered
// (door - 1) * kLongestNumber + minutes - 1; kNoShape for any other line.
inline constexpr unsigned kNoShape = kLongestNumber * kLongestNumber;

// The two blanks after the door and after the minutes stand among the first
// kShapeBytes bytes.
inline constexpr unsigned kShapeBytes = 2 * kLongestNumber + 2;

// The shape numbers, indexed by the blanks among the first kShapeBytes
// bytes (bit i for byte i), of which the first two count.
inline constexpr auto kShapeNumbers = [] {
  std::array<std::uint8_t, 1u << kShapeBytes> numbers{};
  numbers.fill(kNoShape);
  for (unsigned blanks = 0; blanks < numbers.size(); ++blanks) {
    const unsigned afterFirst = blanks & (blanks - 1);
    if (blanks == 0 || afterFirst == 0) continue;
    const auto door = static_cast<unsigned>(std::countr_zero(blanks));
    const auto minutes = static_cast<unsigned>(std::countr_zero(afterFirst)) - door - 1;
    if (door >= 1 && door <= kLongestNumber && minutes >= 1 && minutes <= kLongestNumber)
      numbers[blanks] = static_cast<std::uint8_t>((door - 1) * kLongestNumber + minutes - 1);
  }
  return numbers;
}();

// The shape number of a line whose first 16 bytes have blanks at `blanks`.
inline unsigned ShapeNumberOf(std::uint32_t blanks) {
  return kShapeNumbers[blanks & (kShapeNumbers.size() - 1)];
}

struct Shape {
  std::uint16_t digitBytes;  // bit i: byte i must be a digit
  std::uint8_t doorLength, minutesLength;
};
inline constexpr auto kShapes = [] {
  std::array<Shape, kNoShape + 1> shapes{};
  for (unsigned door = 1; door <= kLongestNumber; ++door) {
    for (unsigned minutes = 1; minutes <= kLongestNumber; ++minutes) {
      const unsigned second = door + 1 + minutes;  // the blank after the minutes
      shapes[(door - 1) * kLongestNumber + minutes - 1] = {
          static_cast<std::uint16_t>(((4u << second) - 1) & ~(1u << door) & ~(1u << second)),
          static_cast<std::uint8_t>(door), static_cast<std::uint8_t>(minutes)};
    }
  }
  return shapes;
}();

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
  const Shape& shape = kShapes[ShapeNumberOf(blanks)];
  if (shape.doorLength == 0 || (digits & shape.digitBytes) != shape.digitBytes) return false;
  door = static_cast<std::int32_t>(DigitsValue4(Load32(s), shape.doorLength));
  minutes = static_cast<std::uint16_t>(
      DigitsValue4(Load32(s + shape.doorLength + 1), shape.minutesLength));
  return true;
}

#if HG_X86
namespace logout_line {

// For each shape, the shuffle that takes the door's digits to bytes 0 to 3,
// the minutes' to bytes 4 to 7, each number ending in the last of its bytes,
// the byte after the minutes' blank to byte 8, and zeros to the others; and
// what is added to the shuffled bytes, less '0', to set the top bit of any
// that is no digit. No shape gives zeros and sets every top bit.
struct Placing {
  alignas(16) std::array<std::uint8_t, 16> shuffle;
  alignas(16) std::array<std::uint8_t, 16> check;
};
inline constexpr auto kPlacings = [] {
  std::array<Placing, kNoShape + 1> placings{};
  for (auto& placing : placings) {
    placing.shuffle.fill(0x80);  // a zero byte
    placing.check.fill(0xFF);
  }
  for (unsigned door = 1; door <= kLongestNumber; ++door) {
    for (unsigned minutes = 1; minutes <= kLongestNumber; ++minutes) {
      Placing& placing = placings[(door - 1) * kLongestNumber + minutes - 1];
      for (unsigned j = 0; j < door; ++j)
        placing.shuffle[3 - j] = static_cast<std::uint8_t>(door - 1 - j);
      for (unsigned j = 0; j < minutes; ++j)
        placing.shuffle[7 - j] = static_cast<std::uint8_t>(door + minutes - j);
      placing.shuffle[8] = static_cast<std::uint8_t>(door + minutes + 2);
      // 0 to 9 stay below 128; 10 to 255 reach it (or saturate).
      placing.check.fill(128 - 10);
    }
  }
  return placings;
}();

}  // namespace logout_line

// The same reading with a byte shuffle and multiply-adds: both numbers at
// once, from the same 16 bytes, and their digits checked where they were put.
__attribute__((target("ssse3,sse4.1,bmi,bmi2,popcnt"))) inline bool ReadLogoutLineShuffled(
    const char* s, std::int32_t& door, std::uint16_t& minutes) {
  using namespace logout_line;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const Placing& placing = kPlacings[ShapeNumberOf(
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))))];
  const __m128i placed = _mm_shuffle_epi8(
      _mm_sub_epi8(bytes, _mm_set1_epi8('0')),
      _mm_load_si128(reinterpret_cast<const __m128i*>(placing.shuffle.data())));
  const __m128i checked = _mm_adds_epu8(
      placed, _mm_load_si128(reinterpret_cast<const __m128i*>(placing.check.data())));
  // Pairs of digits, then pairs of pairs: the door in lane 0, the minutes
  // in lane 1, moved out together.
  const __m128i pairs = _mm_maddubs_epi16(placed, _mm_set1_epi16(0x010A));
  const auto numbers = static_cast<std::uint64_t>(
      _mm_cvtsi128_si64(_mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064))));
  door = static_cast<std::int32_t>(numbers & 0xFFFF);
  minutes = static_cast<std::uint16_t>(numbers >> 32);
  return _mm_testz_si128(checked, _mm_set1_epi8(-128)) != 0;
}
#endif

}  // namespace hgearlog
