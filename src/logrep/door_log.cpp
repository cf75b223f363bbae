#include "logrep/door_log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/integer_rule.h"
#include "common/words.h"
#include "logrep/line_breaks.h"
#include "logrep/month_names.h"

namespace hgearlog {
namespace {

// The log is read in blocks of this size: few system calls, and a block
// still sits in the processor's cache when it is scanned.
constexpr std::size_t kBlockSize = 128 * 1024;

// Words 1 and 2 of a line as ExtractWord gives them: a word ends at the last
// non-blank before the next word, and the last word of the line runs to the
// line's end, trailing blanks included.
struct FirstWords {
  std::string_view first, second;
};

FirstWords FirstTwoWords(std::string_view line) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && line[i] == ' ') ++i;
  const std::size_t begin1 = i;
  while (i < n && line[i] != ' ') ++i;
  const std::size_t end1 = i;
  while (i < n && line[i] == ' ') ++i;
  if (i == n) return {line.substr(begin1), {}};
  const std::size_t begin2 = i;
  while (i < n && line[i] != ' ') ++i;
  const std::size_t end2 = i;
  while (i < n && line[i] == ' ') ++i;
  return {line.substr(begin1, end1 - begin1),
          i == n ? line.substr(begin2) : line.substr(begin2, end2 - begin2)};
}

std::uint64_t Load64(const char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}

std::uint32_t Load32(const char* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

// The number of the first `length` (1 to 4) bytes of `bytes`, all digits.
std::uint32_t DigitsValue4(std::uint32_t bytes, unsigned length) {
  bytes = (bytes << ((32 - 8 * length) & 31)) & 0x0F0F0F0F;
  bytes = ((bytes * 10) + (bytes >> 8)) & 0x00FF00FF;
  return ((bytes * 100) + (bytes >> 16)) & 0xFFFF;
}

// The number of the first `length` (1 to 8) bytes of `bytes`, all digits.
std::uint32_t DigitsValue(std::uint64_t bytes, unsigned length) {
  // The digits move to the top, the last one in the highest byte, and are
  // combined pairwise: 8 digits in three multiplications.
  bytes = (bytes << ((64 - 8 * length) & 63)) & 0x0F0F0F0F0F0F0F0FULL;
  bytes = (bytes * 2561) >> 8;
  bytes = ((bytes & 0x00FF00FF00FF00FFULL) * 6553601) >> 16;
  return static_cast<std::uint32_t>(((bytes & 0x0000FFFF0000FFFFULL) * 42949672960001ULL) >> 32);
}

// The shape nearly every logout line has, read at a glance from the line's
// first 16 bytes (which must be readable): "<door> <minutes> <more>" with 1 to
// 4 and 1 to 5 plain digits. False for any other line, which the general rule
// then reads.
inline bool ReadUsualLine(const char* s, std::size_t length, std::int32_t& door, std::uint16_t& minutes) {
  std::uint32_t blanks = 0, digits = 0;
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
  digits = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('9' + 1)))));
#else
  for (int i = 0; i < 16; ++i) {
    blanks |= static_cast<std::uint32_t>(s[i] == ' ') << i;
    digits |= static_cast<std::uint32_t>(s[i] >= '0' && s[i] <= '9') << i;
  }
#endif
  // Bytes past the line's end may show up in the masks; the shape is only
  // taken when both blanks and the start of word 3 lie inside the line.
  const unsigned firstBlank = static_cast<unsigned>(std::countr_zero(blanks | 0x10000));
  const std::uint32_t later = blanks & (blanks - 1);
  const unsigned secondBlank = static_cast<unsigned>(std::countr_zero(later | 0x10000));
  const unsigned doorLength = firstBlank;
  const unsigned minutesLength = secondBlank - firstBlank - 1;
  const std::uint32_t needDigits = ((1u << secondBlank) - 1) & ~(1u << firstBlank);
  // Word 3 must begin right after the second blank for word 2 to end there.
  const bool logout = doorLength >= 1 && doorLength <= 4 && secondBlank <= 10 && minutesLength >= 1 &&
                      minutesLength <= 5 && (digits & needDigits) == needDigits &&
                      ((blanks >> (secondBlank + 1)) & 1) == 0 && secondBlank + 1 < length;
  if (!logout) return false;
  door = static_cast<std::int32_t>(DigitsValue4(Load32(s), doorLength));
  const char* minutesText = s + doorLength + 1;
  minutes = static_cast<std::uint16_t>(minutesLength <= 4 ? DigitsValue4(Load32(minutesText), minutesLength)
                                                          : DigitsValue(Load64(minutesText), minutesLength));
  return true;
}

// The integer rule, with the plain case of a few decimal digits done here.
std::int32_t IntegerOfWord(std::string_view word) {
  if (!word.empty() && word.size() <= 9) {
    std::int32_t value = 0;
    for (char c : word) {
      if (c < '0' || c > '9') return common::IntegerOf(word);
      value = value * 10 + (c - '0');
    }
    return value;
  }
  return common::IntegerOf(word);
}

}  // namespace

std::string FromDateOf(std::string_view line) {
  std::string date(MonthName(common::IntegerOf(common::ExtractWord(line, 3))));
  date += ' ';
  date += common::ExtractWord(line, 4);
  date += ", ";
  date += common::ExtractWord(line, 5);
  if (date.size() > 12) date.resize(12);
  return date;
}

DoorLogCompiler::DoorLogCompiler(DoorTable& table) : table_(table) {
  for (int door = 1; door <= kMaxDoors; ++door) {
    table_[door].doorMinutes = 0;
    table_[door].doorOpens = 0;
  }
  carry_.reserve(kMaxLogLineLength);
}

void DoorLogCompiler::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (ended_ || p == end) return;
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (*p == '\n') ++p;
  }
  // A LF that follows a CR in the same piece is part of its line end; at the
  // start of a piece that was settled just above.
  crBeforeWindow_ = false;
  const char* lineStart = p;
  while (p < end && !ended_) {
    const char* windowEnd = end - p > static_cast<std::ptrdiff_t>(kWindow) ? p + kWindow : end;
    FeedWindow(lineStart, p, windowEnd, end);
    p = windowEnd;
  }
  if (ended_ || lineStart >= end) return;
  // The rest of the piece begins a line that the next piece ends.
  if (carry_.size() < kMaxLogLineLength)
    carry_.append(lineStart, std::min(static_cast<std::size_t>(end - lineStart), kMaxLogLineLength - carry_.size()));
  inLine_ = true;
}

void DoorLogCompiler::FeedWindow(const char*& lineStart, const char* window, const char* windowEnd,
                                 const char* end) {
  const std::size_t count = FindLineBreaks(window, windowEnd, crBeforeWindow_, breaks_.data());
  std::size_t k = 0;
  // The first line of the log and a line begun in an earlier piece take the
  // general way; so do lines near the end of the piece, where the 16 bytes
  // that the quick reading looks at are not all there.
  if (count > 0 && (inLine_ || lineCount_ == 0)) {
    lineStart = EndLine(lineStart, window + breaks_[0], end);
    if (lineStart == nullptr) return;
    k = 1;
  }
  const char* start = lineStart;
  long long usualLines = 0;  // counted here, added to lineCount_ at the end
  for (; k < count; ++k) {
    const char* brk = window + breaks_[k];
    const auto length = static_cast<std::size_t>(brk - start);
    if (__builtin_expect(end - start < 16 || *brk == kLogEnd, 0)) {
      start = EndLine(start, brk, end);
      if (start == nullptr) break;
      continue;
    }
    const std::uint32_t head = Load32(start);
    std::int32_t door = 0;
    std::uint16_t minutes = 0;
    if (length >= 3 && (head & 0xFFFF) == ('I' | ' ' << 8) && (head >> 16 & 0xFF) != ' ') {
      ++usualLines;  // a door start adds nothing
    } else if (__builtin_expect(ReadUsualLine(start, length, door, minutes), 1)) {
      ++usualLines;
      AddLogout(door, minutes);
    } else {
      CountLine(std::string_view(start, std::min(length, kMaxLogLineLength)));
    }
    start = brk + 1;
    if (*brk == '\r') {
      if (start == end) {
        skipLineFeed_ = true;
      } else if (*start == '\n') {
        ++start;
      }
    }
  }
  lineCount_ += usualLines;
  if (start != nullptr) lineStart = start;
}

const char* DoorLogCompiler::EndLine(const char* lineStart, const char* lineEnd, const char* end) {
  const std::size_t length = static_cast<std::size_t>(lineEnd - lineStart);
  if (inLine_) {
    // A line that began in an earlier piece, gathered as far as it is looked at.
    if (carry_.size() < kMaxLogLineLength)
      carry_.append(lineStart, std::min(length, kMaxLogLineLength - carry_.size()));
    CountLine(carry_);
    carry_.clear();
    inLine_ = false;
  } else if (length > 0 || *lineEnd != kLogEnd) {
    CountLine(std::string_view(lineStart, std::min(length, kMaxLogLineLength)));
  }
  if (*lineEnd == kLogEnd) {
    ended_ = true;
    return nullptr;
  }
  const char* next = lineEnd + 1;
  if (*lineEnd == '\r') {
    if (next == end) {
      skipLineFeed_ = true;
    } else if (*next == '\n') {
      ++next;
    }
  }
  return next;
}

void DoorLogCompiler::Finish() {
  if (inLine_) CountLine(carry_);
  carry_.clear();
  inLine_ = false;
  ended_ = true;
  // The totals stop at the largest number the table holds rather than wrap
  // round to a small or negative figure.
  for (int door = 1; door <= kMaxDoors; ++door) {
    const auto n = static_cast<std::size_t>(door);
    table_[door].doorMinutes = static_cast<std::int32_t>(
        std::min<std::uint64_t>(totals_[n].minutes, std::numeric_limits<std::int32_t>::max()));
    table_[door].doorOpens = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(totals_[n].opens, std::numeric_limits<std::uint16_t>::max()));
  }
}

inline void DoorLogCompiler::AddLogout(std::int32_t door, std::uint16_t minutes) {
  // Door 0 and doors beyond the table count for nothing: entry 0 takes them.
  const auto entry = static_cast<std::size_t>(door >= 1 && door <= kMaxDoors ? door : 0);
  totals_[entry].minutes += minutes;
  totals_[entry].opens += 1;
}

void DoorLogCompiler::CountLine(std::string_view line) {
  ++lineCount_;
  if (lineCount_ == 1) fromDate_ = FromDateOf(line);
  const FirstWords words = FirstTwoWords(line);
  if (words.first == "I") return;  // a door start adds nothing
  AddLogout(IntegerOfWord(words.first), static_cast<std::uint16_t>(IntegerOfWord(words.second)));
}

std::string CompileDoorLog(platform::File& log, DoorTable& table) {
  DoorLogCompiler compiler(table);
  // Aligned to a cache line, so that no 64-byte chunk of the scan straddles two.
  struct alignas(64) Block {
    char bytes[kBlockSize];
  };
  const auto block = std::make_unique<Block>();
  for (;;) {
    const std::size_t got = log.Read(block->bytes, kBlockSize);
    if (got == 0) break;
    compiler.Feed(std::string_view(block->bytes, got));
  }
  compiler.Finish();
  return compiler.FromDate();
}

}  // namespace hgearlog
