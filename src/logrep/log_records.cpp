#include "logrep/log_records.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "common/integer_rule.h"
#include "logrep/door_log_compiler.h"
#include "logrep/line_breaks.h"
#include "logrep/logout_line.h"

namespace hgearlog {
namespace {

// The number of a word by the integer rule, for a word that is not plain
// decimal digits.
bool ParseWord(const char* begin, const char* end, std::int32_t& value) {
  const std::optional<std::int32_t> parsed =
      common::ParseInteger(std::string_view(begin, static_cast<std::size_t>(end - begin)));
  if (!parsed) return false;
  value = *parsed;
  return true;
}

// The nine numbers of the usual logout line from its first 32 bytes: nine
// runs of 1 to 4 digits from the line's start, each ended by one blank.
// False for any other line, which the general reading takes.
// With kReadable, the 32 bytes from the line's start can be read whatever
// its length: bytes past its end begin with a line end, which is neither a
// digit nor a blank.
template <bool kReadable>
bool UsualNineNumbers(std::string_view line, std::int32_t* numbers) {
  using namespace logout_line;
  // 32 bytes and room for the last number's 4-byte load; past the line's
  // end zeros, which are neither digits nor blanks.
  alignas(16) char bytes[48] = {};
  if (kReadable || line.size() >= 32) {
    std::memcpy(bytes, line.data(), 32);
  } else {
    std::memcpy(bytes, line.data(), line.size());
  }
  auto [blanks, notDigits] = MasksOf32(bytes);
  // Before the first byte that is neither a digit nor a blank, or a blank
  // that follows no digit, every blank ends a run of digits.
  const std::uint32_t wrong = (notDigits & ~blanks) | (blanks & ((notDigits << 1) | 1));
  const auto limit = static_cast<unsigned>(std::countr_zero(wrong));
  unsigned start = 0;
  for (int word = 0; word < 9; ++word) {
    const auto blank = static_cast<unsigned>(std::countr_zero(blanks));
    blanks &= blanks - 1;
    if (blank >= limit || blank - start > kLongestNumber) return false;
    numbers[word] = static_cast<std::int32_t>(DigitsValue4(Load32(bytes + start), blank - start));
    start = blank + 1;
  }
  return true;
}

// Words 1 to `count` of the line as numbers by the integer rule. The usual
// word, up to nine decimal digits, is read as it is passed over.
bool NumbersOf(std::string_view line, int count, std::int32_t* numbers) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (int word = 0; word < count; ++word) {
    while (p < end && *p == ' ') ++p;
    if (p == end) return false;
    const char* const begin = p;
    std::int32_t value = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') <= 9 && p - begin < 9) value = value * 10 + (*p++ - '0');
    if (p == begin || (p < end && *p != ' ')) {
      while (p < end && *p != ' ') ++p;
      if (!ParseWord(begin, p, value)) return false;
    }
    numbers[word] = value;
  }
  return true;
}

}  // namespace

bool TimeOfLine(std::string_view line, RecordTime& time) {
  // Word 1 of a door start is "I", no number: the words are taken from the third.
  std::size_t i = 0;
  for (int word = 0; word < 2; ++word) {
    while (i < line.size() && line[i] == ' ') ++i;
    while (i < line.size() && line[i] != ' ') ++i;
  }
  std::int32_t n[7];
  if (!NumbersOf(line.substr(i), 7, n)) return false;
  time = {n[2], n[0], n[1], n[4], n[5], n[6]};
  time.Pack();
  return true;
}

namespace {

template <bool kReadable>
bool ReadRecord(std::string_view line, LogoutRecord& record) {
  if (!line.empty() && line[0] == 'I') return false;  // no number begins with I
  std::int32_t n[9];
  if (!UsualNineNumbers<kReadable>(line, n) && !NumbersOf(line, 9, n)) return false;
  record.door = n[0];
  record.minutes = static_cast<std::uint16_t>(n[1]);
  record.time = {n[4], n[2], n[3], n[6], n[7], n[8]};
  record.time.Pack();
  return true;
}

}  // namespace

bool ReadLogoutRecord(std::string_view line, LogoutRecord& record) { return ReadRecord<false>(line, record); }

namespace {

// The usual logout line read at a glance from its first 32 bytes, which can
// be read: the nine numbers as UsualNineNumbers takes them, with month, day,
// hour, minute and second of 1 or 2 digits and a year of 1 to 4. Each digit
// pair's value is found for every byte at once, so that a number of 2 digits
// is one load at the byte before its last. False for any other line.
bool ReadUsualRecordAt(const char* s, LogoutRecord& record) {
  using namespace logout_line;
  const auto [blanks, notDigits] = MasksOf32(s);
  const std::uint32_t wrong = (notDigits & ~blanks) | (blanks & ((notDigits << 1) | 1));
  // Unrolled, with no test for an empty mask (bits above the 32 bytes stand
  // for the blanks missing, so a line with fewer than nine ends at 32 or
  // more), and the checks joined into one test: a record costs this for every
  // line of several logs read side by side.
  constexpr std::uint64_t kPastTheBytes = std::uint64_t{0x1FF} << 32;
  const auto limit = static_cast<unsigned>(__builtin_ctzll(wrong | kPastTheBytes));
  std::uint64_t rest = blanks | kPastTheBytes;
  unsigned ends[9];
#pragma GCC unroll 9
  for (unsigned& end : ends) {
    end = static_cast<unsigned>(__builtin_ctzll(rest));
    rest &= rest - 1;
  }
  // Of the time's words, only the year and the weekday may be longer than 2.
  const bool unusual = (ends[8] >= limit) | (ends[0] > kLongestNumber) | (ends[1] - ends[0] - 1 > kLongestNumber) |
                       (ends[2] - ends[1] > 3) | (ends[3] - ends[2] > 3) | (ends[4] - ends[3] - 1 > kLongestNumber) |
                       (ends[5] - ends[4] - 1 > kLongestNumber) | (ends[6] - ends[5] > 3) | (ends[7] - ends[6] > 3) |
                       (ends[8] - ends[7] > 3);
  if (unusual) return false;
  // pairs[i] is 10 * (byte i's digit) + byte i + 1's, a blank counting as 0:
  // after a blank, the one digit alone. Past the ninth number, no matter.
  std::uint8_t pairs[32];
#if defined(__SSE2__)
  const __m128i zeroDigit = _mm_set1_epi8('0');
  for (int half = 0; half < 2; ++half) {
    // Less '0' without going below 0, a blank is 0.
    const __m128i tens = _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * half)), zeroDigit);
    const __m128i ones = _mm_subs_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * half + 1)), zeroDigit);
    const __m128i twice = _mm_add_epi8(tens, tens);
    const __m128i eight = _mm_add_epi8(_mm_add_epi8(twice, twice), _mm_add_epi8(twice, twice));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + 16 * half), _mm_add_epi8(_mm_add_epi8(eight, twice), ones));
  }
#else
  std::uint8_t digits[33] = {};
  for (unsigned i = 0; i <= ends[8]; ++i) digits[i] = static_cast<std::uint8_t>(s[i] == ' ' ? 0 : s[i] - '0');
  for (unsigned i = 0; i < 32; ++i) pairs[i] = static_cast<std::uint8_t>(10 * digits[i] + digits[i + 1]);
#endif
  auto upTo2 = [&pairs, &ends](int word) { return static_cast<std::int32_t>(pairs[ends[word] - 2]); };
  record.door = static_cast<std::int32_t>(DigitsValue4(Load32(s), ends[0]));
  record.minutes = static_cast<std::uint16_t>(DigitsValue4(Load32(s + ends[0] + 1), ends[1] - ends[0] - 1));
  const std::int32_t year = ends[4] - ends[3] > 3 ? 100 * pairs[ends[4] - 4] + pairs[ends[4] - 2] : pairs[ends[4] - 2];
  record.time = {year, upTo2(2), upTo2(3), upTo2(6), upTo2(7), upTo2(8)};
  record.time.Pack();
  return true;
}

}  // namespace

bool ReadLogoutRecordInBlock(std::string_view line, LogoutRecord& record) {
  if (ReadUsualRecordAt(line.data(), record)) return true;
  return ReadRecord<true>(line, record);
}

LogLineReader::LogLineReader(LogSource& source, std::size_t blockSize)
    : source_(source), block_(std::max<std::size_t>(blockSize, 1)) {
  carry_.reserve(kMaxLogLineLength);
}

bool LogLineReader::Refill() {
  blockStart_ += size_;
  at_ = 0;
  size_ = source_.Read(block_.data(), block_.size());
  return size_ > 0;
}

bool LogLineReader::Next(std::string_view& line) {
  if (ended_) return false;
  bool carrying = false;
  carry_.clear();
  for (;;) {
    if (at_ == size_ && !Refill()) {
      ended_ = true;
      if (!carrying) return false;
      line = carry_;  // a last line without a line end
      ++lines_;
      return true;
    }
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (block_[at_] == '\n' && ++at_ == size_) continue;
    }
    const char* const p = block_.data() + at_;
    const char* const end = block_.data() + size_;
    if (!carrying) lineStart_ = blockStart_ + at_;
    const char* const lineEnd = FindLineEnd(p, end);
    const auto length = static_cast<std::size_t>(lineEnd - p);
    if (lineEnd == end) {
      if (carry_.size() < kMaxLogLineLength)
        carry_.append(p, std::min(length, kMaxLogLineLength - carry_.size()));
      carrying = true;
      at_ = size_;
      continue;
    }
    if (carrying) {
      if (carry_.size() < kMaxLogLineLength)
        carry_.append(p, std::min(length, kMaxLogLineLength - carry_.size()));
      line = carry_;
    } else {
      line = std::string_view(p, std::min(length, kMaxLogLineLength));
    }
    at_ = static_cast<std::size_t>(lineEnd - block_.data()) + 1;
    if (*lineEnd == kLogEnd) {
      ended_ = true;
      // A Ctrl-Z at the start of a line ends the log without another line.
      if (!carrying && length == 0) return false;
    } else if (*lineEnd == '\r') {
      if (at_ == size_) {
        skipLineFeed_ = true;
      } else if (block_[at_] == '\n') {
        ++at_;
      }
    }
    ++lines_;
    return true;
  }
}

}  // namespace hgearlog
