#pragma once
// The door and minutes of the usual logout line, read at a glance from the
// line's first 32 bytes: "<door> <minutes> <month> ... <second> <more>",
// nine runs of digits each ended by a single blank, the door and the
// minutes of 1 to 4 digits and the seven numbers after them of at most 15
// digits in all, as those of a whole record are. Any other line is left to
// the general rule of words and integers, which these readings agree with on
// the lines they take. Every function here needs the 32 bytes from the
// line's start to be readable; bytes past the line's end may be among them
// (a line end is neither a digit nor a blank, so none of them is ever taken
// for a number of the line).

#include <algorithm>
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
  std::uint8_t doorLength, minutesLength;
};
inline constexpr auto kShapes = [] {
  std::array<Shape, kNoShape + 1> shapes{};
  for (unsigned door = 1; door <= kLongestNumber; ++door) {
    for (unsigned minutes = 1; minutes <= kLongestNumber; ++minutes)
      shapes[(door - 1) * kLongestNumber + minutes - 1] = {static_cast<std::uint8_t>(door),
                                                           static_cast<std::uint8_t>(minutes)};
  }
  return shapes;
}();

inline constexpr auto kNumberWindows = [] {
  std::array<std::uint8_t, kNoShape + 1> windows{};
  for (unsigned door = 1; door <= kLongestNumber; ++door) {
    for (unsigned minutes = 1; minutes <= kLongestNumber; ++minutes)
      windows[(door - 1) * kLongestNumber + minutes - 1] = static_cast<std::uint8_t>(24 + door + minutes);
  }
  return windows;
}();

// Whether the 32 bytes from a line's start, as masks of their blanks and of
// the bytes that are no digit (bit i for byte i), begin with the nine
// numbers of a whole record: nine runs of digits, each ended by a single
// blank, the ninth blank before `window`. With the door and the minutes of
// the line's shape, every run then has 1 to 9 digits. A record torn before
// its seconds fails here, and so does any line with another byte among its
// first nine words.
inline bool NineNumbers(std::uint32_t blanks, std::uint32_t notDigits, unsigned window) {
  // The first byte that is neither a digit nor a blank, or a blank that
  // follows no digit (the line's first byte counts as following none):
  // before it, every blank ends a run of digits.
  const std::uint32_t wrong = (notDigits & ~blanks) | (blanks & ((notDigits << 1) | 1));
  const unsigned limit = std::min(static_cast<unsigned>(std::countr_zero(wrong)), window);
  return std::popcount(blanks & static_cast<std::uint32_t>((std::uint64_t{1} << limit) - 1)) >= 9;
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

}  // namespace logout_line

namespace logout_line {

// The blanks and the bytes that are no digit among the 32 bytes at s (bit i
// for byte i), with the instructions every processor of the family has.
struct ByteMasks {
  std::uint32_t blanks = 0, notDigits = 0;
};
inline __attribute__((always_inline)) ByteMasks MasksOf32(const char* s) {
  ByteMasks masks;
#if defined(__SSE2__)
  for (int half = 0; half < 2; ++half) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * half));
    masks.blanks |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))))
                    << (16 * half);
    // Less '0', the digits are 0 to 9, below 128 with 118 added; any other
    // byte reaches 128.
    masks.notDigits |= static_cast<std::uint32_t>(_mm_movemask_epi8(
                           _mm_adds_epu8(_mm_sub_epi8(bytes, _mm_set1_epi8('0')), _mm_set1_epi8(118))))
                       << (16 * half);
  }
#else
  for (int i = 0; i < 32; ++i) {
    masks.blanks |= static_cast<std::uint32_t>(s[i] == ' ') << i;
    masks.notDigits |= static_cast<std::uint32_t>(s[i] < '0' || s[i] > '9') << i;
  }
#endif
  return masks;
}

}  // namespace logout_line

// The reading with the instructions every processor of the family has.
inline __attribute__((always_inline)) bool ReadLogoutLine(const char* s, std::int32_t& door,
                                                          std::uint16_t& minutes) {
  using namespace logout_line;
  const auto [blanks, notDigits] = MasksOf32(s);
  const unsigned shapeNumber = ShapeNumberOf(blanks);
  if (!NineNumbers(blanks, notDigits, kNumberWindows[shapeNumber])) return false;
  const Shape& shape = kShapes[shapeNumber];
  door = static_cast<std::int32_t>(DigitsValue4(Load32(s), shape.doorLength));
  minutes = static_cast<std::uint16_t>(
      DigitsValue4(Load32(s + shape.doorLength + 1), shape.minutesLength));
  return true;
}

#if HG_X86
namespace logout_line {

// For each shape, the shuffle that takes the door's digits to bytes 0 to 3
// and the minutes' to bytes 4 to 7, each number ending in the last of its
// bytes, and zeros to the others; and the bit of its number window.
struct Placing {
  alignas(32) std::array<std::uint8_t, 16> shuffle;
  std::uint64_t windowEnd;
  // Where the month begins: for a line of no shape past the 32 bytes, so
  // that no blank is found after it.
  std::uint8_t monthAt;
};
// The shape numbers and the placings side by side, so that one register
// holds where both are.
struct QuickTables {
  std::array<Placing, kNoShape + 1> placings;
  std::array<std::uint8_t, 1u << kShapeBytes> shapeNumbers;
};
inline constexpr QuickTables kQuickTables = [] {
  QuickTables tables{{}, kShapeNumbers};
  auto& placings = tables.placings;
  for (auto& placing : placings) placing.shuffle.fill(0x80);  // a zero byte
  for (unsigned door = 1; door <= kLongestNumber; ++door) {
    for (unsigned minutes = 1; minutes <= kLongestNumber; ++minutes) {
      Placing& placing = placings[(door - 1) * kLongestNumber + minutes - 1];
      for (unsigned j = 0; j < door; ++j)
        placing.shuffle[3 - j] = static_cast<std::uint8_t>(door - 1 - j);
      for (unsigned j = 0; j < minutes; ++j)
        placing.shuffle[7 - j] = static_cast<std::uint8_t>(door + minutes - j);
    }
  }
  for (unsigned shape = 0; shape <= kNoShape; ++shape) {
    placings[shape].windowEnd = std::uint64_t{1} << kNumberWindows[shape];
    placings[shape].monthAt = static_cast<std::uint8_t>(
        shape == kNoShape ? 31 : kShapes[shape].doorLength + kShapes[shape].minutesLength + 2u);
  }
  return tables;
}();

// NineNumbers with the window given as its bit, in the instructions that
// count trailing zeros and clear high bits in one step each.
__attribute__((target("bmi,bmi2,popcnt"))) inline bool NineNumbersBmi(std::uint32_t blanks,
                                                                     std::uint32_t notDigits,
                                                                     std::uint64_t windowEnd) {
  const std::uint32_t wrong = (notDigits & ~blanks) | (blanks & ((notDigits << 1) | 1));
  const auto limit = static_cast<unsigned>(_tzcnt_u64(wrong | windowEnd));
  return _mm_popcnt_u32(_bzhi_u32(blanks, limit)) >= 9;
}

}  // namespace logout_line

namespace logout_line {

// The 32 bytes at a line's start as the wide readings find them: the masks
// of their blanks and of the bytes that are no digit, and the placing of
// the line's shape.
struct ShuffledLine {
  std::uint32_t blanks, notDigits;
  const Placing* placing;
};

// The door and minutes with the 32-byte registers, a byte shuffle and
// multiply-adds: both masks of the 32 bytes from one load, and both numbers
// at once. Only for a line that the masks then show to be a record.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline __attribute__((always_inline)) ShuffledLine
ShuffleDoorAndMinutes(const char* s, std::int32_t& door, std::uint16_t& minutes) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
  const __m256i values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
  const auto blanks =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '))));
  // The digits are 0 to 9, below 128 with 118 added; any other byte reaches 128.
  const auto notDigits =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_adds_epu8(values, _mm256_set1_epi8(118))));
  const Placing& placing =
      kQuickTables.placings[kQuickTables.shapeNumbers[blanks & (kQuickTables.shapeNumbers.size() - 1)]];
  const __m128i placed = _mm_shuffle_epi8(
      _mm256_castsi256_si128(values), _mm_load_si128(reinterpret_cast<const __m128i*>(placing.shuffle.data())));
  // Pairs of digits, then pairs of pairs: the door in lane 0, the minutes
  // in lane 1, moved out together.
  const __m128i pairs = _mm_maddubs_epi16(placed, _mm_set1_epi16(0x010A));
  const auto numbers = static_cast<std::uint64_t>(
      _mm_cvtsi128_si64(_mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064))));
  door = static_cast<std::int32_t>(numbers & 0xFFFF);
  minutes = static_cast<std::uint16_t>(numbers >> 32);
  return {blanks, notDigits, &placing};
}

}  // namespace logout_line

// The reading with the wide instructions.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline bool ReadLogoutLineShuffled(
    const char* s, std::int32_t& door, std::uint16_t& minutes) {
  using namespace logout_line;
  const ShuffledLine line = ShuffleDoorAndMinutes(s, door, minutes);
  return NineNumbersBmi(line.blanks, line.notDigits, line.placing->windowEnd);
}
#endif

}  // namespace hgearlog
