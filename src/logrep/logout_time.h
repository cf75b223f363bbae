#pragma once
// A logout record's time as one number, and the usual logout line's door,
// minutes and time read at a glance from its first bytes, for reading
// several logs side by side: each record's time is wanted there, and on a
// large log the reading is most of the work.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "logrep/logout_line.h"

namespace hgearlog {

// A record's time as one number that orders as the time does: the year's
// hundreds, the rest of the year, month, day, hour, minute and second, a
// byte each from the top down, for a year of 0 to 9999 and the rest of 0 to
// 99; kNoTimeKey for a time outside those ranges.
inline constexpr std::uint64_t kNoTimeKey = ~std::uint64_t{0};
inline std::uint64_t TimeKeyOf(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                               std::int32_t minute, std::int32_t second) {
  const auto below = [](std::int32_t value, std::uint32_t limit) { return static_cast<std::uint32_t>(value) < limit; };
  if (!(below(year, 10000) && below(month, 100) && below(day, 100) && below(hour, 100) && below(minute, 100) &&
        below(second, 100)))
    return kNoTimeKey;
  return std::uint64_t(static_cast<std::uint32_t>(year / 100)) << 48 |
         std::uint64_t(static_cast<std::uint32_t>(year % 100)) << 40 |
         std::uint64_t(static_cast<std::uint32_t>(month)) << 32 | std::uint64_t(static_cast<std::uint32_t>(day)) << 24 |
         std::uint64_t(static_cast<std::uint32_t>(hour)) << 16 | std::uint64_t(static_cast<std::uint32_t>(minute)) << 8 |
         std::uint64_t(static_cast<std::uint32_t>(second));
}
inline std::int32_t YearOfKey(std::uint64_t key) {
  return static_cast<std::int32_t>((key >> 48 & 0xFF) * 100 + (key >> 40 & 0xFF));
}
inline std::int32_t MonthOfKey(std::uint64_t key) { return static_cast<std::int32_t>(key >> 32 & 0xFF); }
inline std::int32_t DayOfKey(std::uint64_t key) { return static_cast<std::int32_t>(key >> 24 & 0xFF); }
inline std::int32_t HourOfKey(std::uint64_t key) { return static_cast<std::int32_t>(key >> 16 & 0xFF); }
inline std::int32_t MinuteOfKey(std::uint64_t key) { return static_cast<std::int32_t>(key >> 8 & 0xFF); }
inline std::int32_t SecondOfKey(std::uint64_t key) { return static_cast<std::int32_t>(key & 0xFF); }

#if HG_X86
namespace logout_time {

// The words after the minutes of the usual record: month, day, year,
// weekday, hour, minute, second, each ended by a blank, with a year of 4
// digits, a weekday of 1 and the others of 1 or 2. Where the blanks stand,
// from the month's first byte, tells their lengths: one of 32 patterns of
// seven blanks within 22 bytes.
inline constexpr unsigned kPatterns = 32;
inline constexpr unsigned kTimeBytes = 22;

struct alignas(64) TimeShape {
  std::uint32_t blanks;  // the pattern
  // The digits' values moved to the places of the key's bytes (a pair of
  // digits for each, the tens first), from the 16 bytes at the month and
  // the 16 after them; 0x80 takes a zero.
  alignas(16) std::array<std::uint8_t, 16> fromFirst, fromSecond;
};

// The pattern of the given lengths and where each of the key's digit
// pairs ends (its ones digit's place plus one), seconds first.
struct Lengths {
  unsigned month, day, hour, minute, second;
};
inline constexpr std::uint32_t PatternOf(const Lengths& l, std::array<unsigned, 7>& ends,
                                         std::array<unsigned, 7>& widths) {
  const unsigned monthEnd = l.month, dayEnd = monthEnd + 1 + l.day, yearEnd = dayEnd + 1 + 4,
                 weekdayEnd = yearEnd + 2, hourEnd = weekdayEnd + 1 + l.hour, minuteEnd = hourEnd + 1 + l.minute,
                 secondEnd = minuteEnd + 1 + l.second;
  // Seconds, minutes, hours, day, month, the year's last two digits, its first two.
  ends = {secondEnd, minuteEnd, hourEnd, dayEnd, monthEnd, yearEnd, yearEnd - 2};
  widths = {l.second, l.minute, l.hour, l.day, l.month, 2, 2};
  std::uint32_t pattern = 0;
  for (unsigned end : {monthEnd, dayEnd, yearEnd, weekdayEnd, hourEnd, minuteEnd, secondEnd}) pattern |= 1u << end;
  return pattern;
}

// The table is reached by a multiplying hash of the pattern, chosen so that
// no two patterns share a slot.
inline constexpr unsigned kSlotBits = 7;
inline constexpr std::array<std::uint32_t, kPatterns> kAllPatterns = [] {
  std::array<std::uint32_t, kPatterns> patterns{};
  std::array<unsigned, 7> ends{}, widths{};
  for (unsigned n = 0; n < kPatterns; ++n)
    patterns[n] = PatternOf({1 + (n & 1), 1 + (n >> 1 & 1), 1 + (n >> 2 & 1), 1 + (n >> 3 & 1), 1 + (n >> 4 & 1)},
                            ends, widths);
  return patterns;
}();
inline constexpr unsigned SlotOf(std::uint32_t pattern, std::uint64_t multiplier) {
  return static_cast<unsigned>((pattern * multiplier) >> (64 - kSlotBits));
}
inline constexpr std::uint64_t kMultiplier = [] {
  std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
  for (;;) {
    std::array<bool, 1u << kSlotBits> used{};
    bool clash = false;
    for (std::uint32_t pattern : kAllPatterns) {
      const unsigned slot = SlotOf(pattern, multiplier);
      clash = clash || used[slot];
      used[slot] = true;
    }
    if (!clash) return multiplier;
    multiplier = multiplier * 6364136223846793005u + 1442695040888963407u;
    multiplier |= 1;
  }
}();

inline constexpr auto kTimeShapes = [] {
  std::array<TimeShape, 1u << kSlotBits> shapes{};
  for (TimeShape& shape : shapes) {
    shape.blanks = ~0u;  // no line's pattern: the month starts past its fourth byte
    shape.fromFirst.fill(0x80);
    shape.fromSecond.fill(0x80);
  }
  for (unsigned n = 0; n < kPatterns; ++n) {
    std::array<unsigned, 7> ends{}, widths{};
    const std::uint32_t pattern =
        PatternOf({1 + (n & 1), 1 + (n >> 1 & 1), 1 + (n >> 2 & 1), 1 + (n >> 3 & 1), 1 + (n >> 4 & 1)}, ends, widths);
    TimeShape& shape = shapes[SlotOf(pattern, kMultiplier)];
    shape.blanks = pattern;
    for (unsigned pair = 0; pair < 7; ++pair) {
      for (unsigned digit = 0; digit < widths[pair]; ++digit) {
        const unsigned from = ends[pair] - 1 - digit;  // the ones digit, then the tens
        const unsigned to = 2 * pair + 1 - digit;
        if (from < 16) {
          shape.fromFirst[to] = static_cast<std::uint8_t>(from);
        } else {
          shape.fromSecond[to] = static_cast<std::uint8_t>(from - 16);
        }
      }
    }
  }
  return shapes;
}();

}  // namespace logout_time

// Takes the times of usual records (each below 2^63, as TimeKeyOf gives
// them) into the lowest and highest time so far, four at once.
__attribute__((target("avx2"))) inline void WidenSpan(const std::uint64_t* times,
                                                                                   std::size_t count,
                                                                                   std::uint64_t& lowest,
                                                                                   std::uint64_t& highest) {
  std::size_t k = 0;
  if (count >= 4) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(times)), high = low;
    for (k = 4; k + 4 <= count; k += 4) {
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(times + k));
      low = _mm256_blendv_epi8(low, next, _mm256_cmpgt_epi64(low, next));
      high = _mm256_blendv_epi8(high, next, _mm256_cmpgt_epi64(next, high));
    }
    alignas(32) std::uint64_t lows[4], highs[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lows), low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(highs), high);
    for (int i = 0; i < 4; ++i) {
      lowest = std::min(lowest, lows[i]);
      highest = std::max(highest, highs[i]);
    }
  }
  for (; k < count; ++k) {
    lowest = std::min(lowest, times[k]);
    highest = std::max(highest, times[k]);
  }
}

// ReadLogoutLineShuffled's door and minutes, and the record's time as its
// TimeKeyOf gives it, for a line of the usual time shape; false for any
// other line, which the general reading takes.
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline bool ReadTimedLogoutLine(const char* s, std::int32_t& door,
                                                                                std::uint16_t& minutes,
                                                                                std::uint64_t& time) {
  using namespace logout_line;
  using namespace logout_time;
  const auto [blanks, notDigits, placing] = ShuffleDoorAndMinutes(s, door, minutes);
  // The blanks before the first byte that cannot be in the nine numbers are
  // those of the numbers alone when the line is a usual record: from the
  // month's first byte they are one of the time patterns.
  const std::uint32_t wrong = (notDigits & ~blanks) | (blanks & ((notDigits << 1) | 1));
  const auto limit = static_cast<unsigned>(_tzcnt_u64(wrong | placing->windowEnd));
  const unsigned monthAt = placing->monthAt;
  const std::uint32_t pattern = _bzhi_u32(blanks, limit) >> monthAt;
  const TimeShape& shape = kTimeShapes[SlotOf(pattern, kMultiplier)];
  if (shape.blanks != pattern) return false;
  const __m128i zero = _mm_set1_epi8('0');
  const __m128i first = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + monthAt)), zero);
  const __m128i second = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + monthAt + 16)), zero);
  const __m128i digits =
      _mm_or_si128(_mm_shuffle_epi8(first, _mm_load_si128(reinterpret_cast<const __m128i*>(shape.fromFirst.data()))),
                   _mm_shuffle_epi8(second, _mm_load_si128(reinterpret_cast<const __m128i*>(shape.fromSecond.data()))));
  const __m128i fields = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));
  time = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(fields, fields)));
  return true;
}
#endif

}  // namespace hgearlog
