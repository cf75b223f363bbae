#pragma once
// Finding where the lines of the door log start, 64 bytes at a time: on a
// large log this is most of the reporter's work. A chunk's bytes are compared
// all at once and the answers kept as bit masks, so a line is found by a few
// bit operations whatever its length.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HG_X86 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hgearlog {

// Ctrl-Z, which ends a text file.
inline constexpr char kLogEnd = 0x1A;

inline constexpr std::size_t kChunkSize = 64;

// Bit i of each mask stands for byte i of a 64-byte chunk.
struct ChunkMasks {
  std::uint64_t lineFeed = 0, carriageReturn = 0, logEnd = 0;
  // The letter I, with which a door-start line begins.
  std::uint64_t letterI = 0;
};

// The instructions the masks are found with: the widest the processor has,
// or another one for the tests.
enum class ChunkScan { kPortable, kAvx2, kAvx512 };
ChunkScan BestChunkScan();
bool ProcessorHas(ChunkScan scan);

inline ChunkMasks ChunkMasksPortable(const char* chunk) {
  ChunkMasks masks;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i eof = _mm_set1_epi8(kLogEnd), letterI = _mm_set1_epi8('I');
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part));
    const int shift = 16 * part;
    masks.lineFeed |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))} << shift;
    masks.carriageReturn |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))} << shift;
    masks.logEnd |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, eof)))}
        << shift;
    masks.letterI |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, letterI)))}
        << shift;
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (chunk[i] == '\n') masks.lineFeed |= bit;
    if (chunk[i] == '\r') masks.carriageReturn |= bit;
    if (chunk[i] == kLogEnd) masks.logEnd |= bit;
    if (chunk[i] == 'I') masks.letterI |= bit;
  }
#endif
  return masks;
}

#if HG_X86
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline std::uint64_t ByteMaskAvx2(__m256i low,
                                                                                  __m256i high,
                                                                                  char c) {
  const __m256i of = _mm256_set1_epi8(c);
  return std::uint64_t{
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, of)))} |
         std::uint64_t{
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, of)))}
             << 32;
}

__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline ChunkMasks ChunkMasksAvx2(
    const char* chunk) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 32));
  return {ByteMaskAvx2(low, high, '\n'), ByteMaskAvx2(low, high, '\r'),
          ByteMaskAvx2(low, high, kLogEnd), ByteMaskAvx2(low, high, 'I')};
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) inline std::uint64_t ByteMaskAvx512(
    __m512i bytes, char c) {
  return static_cast<std::uint64_t>(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c)));
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) inline ChunkMasks ChunkMasksAvx512(
    const char* chunk) {
  const __m512i bytes = _mm512_loadu_si512(chunk);
  return {ByteMaskAvx512(bytes, '\n'), ByteMaskAvx512(bytes, '\r'), ByteMaskAvx512(bytes, kLogEnd),
          ByteMaskAvx512(bytes, 'I')};
}
#endif

// The quick way of finding lines, a chunk at a time from the bytes before
// and in it, so that no mask moves from one chunk to the next: a byte begins
// a line when the byte before it is a LF, or a CR that this byte, no LF,
// does not pair with. ToRead gives the line starts of a chunk that do not
// begin with I; the byte before the chunk must be in the same piece. Each
// also counts the line starts (of at most kMostChunksCounted chunks between
// two calls of TakeLines) and watches for a Ctrl-Z, after which nothing is
// the log's: a stretch in which SawLogEnd is to be gone through again the
// exact way.
inline constexpr std::size_t kMostChunksCounted = 64;
class QuickLinesPortable {
 public:
  std::uint64_t ToRead(const char* chunk) {
    std::uint64_t toRead = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
    const __m128i eof = _mm_set1_epi8(kLogEnd), letterI = _mm_set1_epi8('I');
    // The four parts count into the same bytes, so they are summed a chunk
    // at a time.
    __m128i inChunk = _mm_setzero_si128();
    for (int part = 0; part < 4; ++part) {
      const char* at = chunk + 16 * part;
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1));
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
      const __m128i lonelyCr =
          _mm_andnot_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(before, cr));
      const __m128i starts = _mm_or_si128(_mm_cmpeq_epi8(before, lf), lonelyCr);
      inChunk = _mm_sub_epi8(inChunk, starts);
      toRead |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(
                    _mm_andnot_si128(_mm_cmpeq_epi8(bytes, letterI), starts)))}
                << (16 * part);
      logEnd_ = _mm_or_si128(logEnd_, _mm_cmpeq_epi8(bytes, eof));
    }
    lines_ = _mm_add_epi64(lines_, _mm_sad_epu8(inChunk, _mm_setzero_si128()));
#else
    for (int i = 0; i < 64; ++i) {
      if (chunk[i - 1] == '\n' || (chunk[i - 1] == '\r' && chunk[i] != '\n')) {
        ++lines_;
        if (chunk[i] != 'I') toRead |= std::uint64_t{1} << i;
      }
      if (chunk[i] == kLogEnd) logEnd_ = true;
    }
#endif
    return toRead;
  }

  long long TakeLines() {
#if defined(__SSE2__)
    const __m128i sums = std::exchange(lines_, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
#else
    return std::exchange(lines_, 0);
#endif
  }

  bool SawLogEnd() const {
#if defined(__SSE2__)
    return _mm_movemask_epi8(logEnd_) != 0;
#else
    return logEnd_;
#endif
  }

 private:
#if defined(__SSE2__)
  __m128i lines_ = _mm_setzero_si128(), logEnd_ = _mm_setzero_si128();
#else
  long long lines_ = 0;
  bool logEnd_ = false;
#endif
};

#if HG_X86
class QuickLinesAvx2 {
 public:
  __attribute__((target("avx2,bmi,bmi2,popcnt"))) QuickLinesAvx2()
      : lines_(_mm256_setzero_si256()), logEnd_(_mm256_setzero_si256()) {}

  __attribute__((target("avx2,bmi,bmi2,popcnt"))) std::uint64_t ToRead(const char* chunk) {
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    const __m256i eof = _mm256_set1_epi8(kLogEnd), letterI = _mm256_set1_epi8('I');
    std::uint64_t toRead = 0;
    for (int half = 0; half < 2; ++half) {
      const char* at = chunk + 32 * half;
      const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
      const __m256i lonelyCr =
          _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(before, cr));
      const __m256i starts = _mm256_or_si256(_mm256_cmpeq_epi8(before, lf), lonelyCr);
      lines_ = _mm256_sub_epi8(lines_, starts);
      toRead |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(
                    _mm256_andnot_si256(_mm256_cmpeq_epi8(bytes, letterI), starts)))}
                << (32 * half);
      logEnd_ = _mm256_or_si256(logEnd_, _mm256_cmpeq_epi8(bytes, eof));
    }
    return toRead;
  }

  __attribute__((target("avx2,bmi,bmi2,popcnt"))) long long TakeLines() {
    alignas(32) std::uint64_t sums[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(sums),
                       _mm256_sad_epu8(lines_, _mm256_setzero_si256()));
    lines_ = _mm256_setzero_si256();
    return static_cast<long long>(sums[0] + sums[1] + sums[2] + sums[3]);
  }

  __attribute__((target("avx2,bmi,bmi2,popcnt"))) bool SawLogEnd() const {
    return _mm256_testz_si256(logEnd_, logEnd_) == 0;
  }

 private:
  __m256i lines_, logEnd_;
};

// The line starts end in one mask a chunk, and only that mask moves to a
// general register: on this processor family compares into masks, mask
// operations and moves out of masks each have a single unit, which bounds
// the rate. A Ctrl-Z is watched for by a running minimum instead, which
// needs none.
class QuickLinesAvx512 {
 public:
  __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) QuickLinesAvx512()
      : lines_(_mm512_setzero_si512()), logEnd_(_mm512_set1_epi8(-1)) {}

  __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) std::uint64_t ToRead(
      const char* chunk) {
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i before = _mm512_loadu_si512(chunk - 1);
    const __m512i bytes = _mm512_loadu_si512(chunk);
    const __mmask64 lonelyCr = _mm512_mask_cmpneq_epi8_mask(
        _mm512_cmpeq_epi8_mask(before, _mm512_set1_epi8('\r')), bytes, lf);
    const __mmask64 starts = _kor_mask64(_mm512_cmpeq_epi8_mask(before, lf), lonelyCr);
    lines_ = _mm512_mask_sub_epi8(lines_, starts, lines_, _mm512_set1_epi8(-1));
    // (0 where there is a Ctrl-Z)
    logEnd_ = _mm512_min_epu8(logEnd_, _mm512_xor_si512(bytes, _mm512_set1_epi8(kLogEnd)));
    return static_cast<std::uint64_t>(
        _mm512_mask_cmpneq_epi8_mask(starts, bytes, _mm512_set1_epi8('I')));
  }

  __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) long long TakeLines() {
    alignas(64) std::uint64_t sums[8];
    _mm512_store_si512(sums, _mm512_sad_epu8(lines_, _mm512_setzero_si512()));
    lines_ = _mm512_setzero_si512();
    std::uint64_t lines = 0;
    for (std::uint64_t sum : sums) lines += sum;
    return static_cast<long long>(lines);
  }

  __attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) bool SawLogEnd() const {
    return _mm512_test_epi8_mask(logEnd_, logEnd_) != ~__mmask64{0};
  }

 private:
  __m512i lines_, logEnd_;
};
#endif

// The line ends of a chunk: its LFs and the CRs that no LF follows (a CR LF
// pair ends one line, at its LF). `nextLineFeeds` is the LF mask of the chunk
// after it: its first bit tells whether a CR last in this one is a pair's.
// A Ctrl-Z is left to the caller: nothing after it belongs to the log.
inline std::uint64_t LineEndsOf(const ChunkMasks& masks, std::uint64_t nextLineFeeds) {
  const std::uint64_t lineFeedNext = (masks.lineFeed >> 1) | (nextLineFeeds << 63);
  return masks.lineFeed | (masks.carriageReturn & ~lineFeedNext);
}

// The bytes of a chunk that begin a line: each one after a line end, and the
// first when the chunk before ended with one (the top bit of `endsBefore`).
inline std::uint64_t LineStartsOf(std::uint64_t ends, std::uint64_t endsBefore) {
  return (ends << 1) | (endsBefore >> 63);
}

constexpr bool EndsLine(char c) {
  return c == '\n' || c == '\r' || c == kLogEnd;
}

// The first CR, LF or Ctrl-Z in [p, end), or end when there is none.
const char* FindLineEnd(const char* p, const char* end);

}  // namespace hgearlog
