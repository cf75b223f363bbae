#include "logrep/door_log.h"

#include <cstdint>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/integer_rule.h"
#include "common/words.h"
#include "logrep/month_names.h"

namespace hgearlog {
namespace {

constexpr char kEndOfFile = 0x1A;
constexpr std::size_t kBlockSize = 256 * 1024;

bool IsBreak(char c) { return c == '\n' || c == '\r' || c == kEndOfFile; }

// The first CR, LF or Ctrl-Z in [p, end), or end. This scan is most of the
// reporter's work on a large log, so it looks at 16 bytes at a time.
const char* FindBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                      _mm_cmpeq_epi8(bytes, eof));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  while (p < end && !IsBreak(*p)) ++p;
  return p;
}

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
  while (p < end) {
    const char* brk = FindBreak(p, end);
    const std::size_t length = static_cast<std::size_t>(brk - p);
    if (inLine_ || brk == end) {
      // A line that spans pieces is gathered, as far as it is looked at.
      if (carry_.size() < kMaxLogLineLength)
        carry_.append(p, std::min(length, kMaxLogLineLength - carry_.size()));
      inLine_ = true;
      if (brk == end) return;
      CountLine(carry_);
      carry_.clear();
      inLine_ = false;
    } else if (length > 0 || *brk != kEndOfFile) {
      CountLine(std::string_view(p, std::min(length, kMaxLogLineLength)));
    }
    if (*brk == kEndOfFile) {
      ended_ = true;
      return;
    }
    if (*brk == '\r') {
      if (brk + 1 == end) {
        skipLineFeed_ = true;
      } else if (brk[1] == '\n') {
        ++brk;
      }
    }
    p = brk + 1;
  }
}

void DoorLogCompiler::Finish() {
  if (inLine_) CountLine(carry_);
  carry_.clear();
  inLine_ = false;
  ended_ = true;
}

void DoorLogCompiler::CountLine(std::string_view line) {
  ++lineCount_;
  if (lineCount_ == 1) fromDate_ = FromDateOf(line);

  const FirstWords words = FirstTwoWords(line);
  if (words.first == "I") return;  // a door start adds nothing
  const std::int32_t door = IntegerOfWord(words.first);
  if (door < 1 || door > kMaxDoors) return;
  const auto minutes = static_cast<std::uint16_t>(IntegerOfWord(words.second));

  // The totals stop at the largest number they can hold rather than wrap
  // round to a small or negative figure.
  DoorEntry& entry = table_[door];
  constexpr std::int32_t kMostMinutes = std::numeric_limits<std::int32_t>::max();
  entry.doorMinutes = entry.doorMinutes > kMostMinutes - minutes ? kMostMinutes : entry.doorMinutes + minutes;
  if (entry.doorOpens < std::numeric_limits<std::uint16_t>::max()) ++entry.doorOpens;
}

std::string CompileDoorLog(platform::File& log, DoorTable& table) {
  DoorLogCompiler compiler(table);
  auto block = std::make_unique<char[]>(kBlockSize);
  for (;;) {
    const std::size_t got = log.Read(block.get(), kBlockSize);
    if (got == 0) break;
    compiler.Feed(std::string_view(block.get(), got));
  }
  compiler.Finish();
  return compiler.FromDate();
}

}  // namespace hgearlog
