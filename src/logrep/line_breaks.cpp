#include "logrep/line_breaks.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HG_X86 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace hgearlog {
namespace {

// Bit i of a mask is set when byte i of a 64-byte chunk is CR or Ctrl-Z
// (`crOrEof`), or LF (`lf`).
struct BreakMasks {
  std::uint64_t crOrEof = 0, lf = 0;
};

#if HG_X86
__attribute__((target("avx2,popcnt,bmi"))) BreakMasks MasksAvx2(const char* p) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i eof = _mm256_set1_epi8(kLogEnd);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  BreakMasks masks;
  const __m256i specialLow = _mm256_or_si256(_mm256_cmpeq_epi8(low, cr), _mm256_cmpeq_epi8(low, eof));
  const __m256i specialHigh = _mm256_or_si256(_mm256_cmpeq_epi8(high, cr), _mm256_cmpeq_epi8(high, eof));
  masks.crOrEof = static_cast<std::uint32_t>(_mm256_movemask_epi8(specialLow)) |
                  std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(specialHigh))} << 32;
  masks.lf = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, lf))) |
             std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, lf)))} << 32;
  return masks;
}
#endif

BreakMasks MasksPortable(const char* p) {
  BreakMasks masks;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i eof = _mm_set1_epi8(kLogEnd);
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const int shift = 16 * part;
    const __m128i special = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, eof));
    masks.crOrEof |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(special))} << shift;
    masks.lf |= std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))} << shift;
  }
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (p[i] == '\r' || p[i] == kLogEnd) masks.crOrEof |= bit;
    if (p[i] == '\n') masks.lf |= bit;
  }
#endif
  return masks;
}

template <BreakMasks (*MasksOf)(const char*)>
inline __attribute__((always_inline)) std::size_t FindBreaksWith(const char* window, const char* windowEnd,
                                                                 bool& crBefore, std::uint16_t* out) {
  std::size_t count = 0;
  const char* p = window;
  std::uint64_t crIn = crBefore ? 1 : 0;
  for (; windowEnd - p >= 64; p += 64) {
    const BreakMasks masks = MasksOf(p);
    std::uint64_t breaks = masks.crOrEof | (masks.lf & ~((masks.crOrEof << 1) | crIn));
    crIn = masks.crOrEof >> 63;
    const auto offset = static_cast<unsigned>(p - window);
    const int found = std::popcount(breaks);
    // Two slots are written whatever the count, so that the usual one or two
    // line ends of a chunk (log lines are some 40 bytes) cost no branch.
    std::uint16_t* slot = out + count;
    slot[0] = static_cast<std::uint16_t>(offset + static_cast<unsigned>(std::countr_zero(breaks)));
    breaks &= breaks - 1;
    slot[1] = static_cast<std::uint16_t>(offset + static_cast<unsigned>(std::countr_zero(breaks)));
    breaks &= breaks - 1;
    for (int k = 2; k < found; ++k) {
      slot[k] = static_cast<std::uint16_t>(offset + static_cast<unsigned>(std::countr_zero(breaks)));
      breaks &= breaks - 1;
    }
    count += static_cast<std::size_t>(found);
  }
  bool afterCr = crIn != 0;
  for (; p < windowEnd; ++p) {
    const char c = *p;
    if (c == '\r' || c == kLogEnd || (c == '\n' && !afterCr)) out[count++] = static_cast<std::uint16_t>(p - window);
    afterCr = c == '\r' || c == kLogEnd;
  }
  crBefore = afterCr;
  return count;
}

#if HG_X86
__attribute__((target("avx2,popcnt,bmi"))) std::size_t FindBreaksAvx2(const char* window, const char* windowEnd,
                                                                   bool& crBefore, std::uint16_t* out) {
  return FindBreaksWith<MasksAvx2>(window, windowEnd, crBefore, out);
}
#endif

}  // namespace

std::size_t FindLineBreaksPortable(const char* window, const char* windowEnd, bool& crBefore,
                                   std::uint16_t* out) {
  return FindBreaksWith<MasksPortable>(window, windowEnd, crBefore, out);
}

std::size_t FindLineBreaks(const char* window, const char* windowEnd, bool& crBefore, std::uint16_t* out) {
#if HG_X86
  static const bool hasAvx2 =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  if (hasAvx2) return FindBreaksAvx2(window, windowEnd, crBefore, out);
#endif
  return FindLineBreaksPortable(window, windowEnd, crBefore, out);
}

}  // namespace hgearlog
