#pragma once
// Finding where the lines of the door log start, 64 bytes at a time: on a
// large log this is most of the reporter's work. A chunk's bytes are compared
// all at once and the answers kept as bit masks, so a line is found by a few
// bit operations whatever its length.

#include <bit>
#include <cstddef>
#include <cstdint>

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

// What the quick reading takes of a chunk: its line feeds and letters I,
// and `odd`, not 0 when the chunk holds a Ctrl-Z or a CR that no LF follows.
// Where it is 0, the line feeds alone end the lines, a CR LF pair at its LF.
// The byte after the chunk is looked at too.
struct QuickChunk {
  std::uint64_t lineFeed, letterI, odd;
};

inline QuickChunk QuickChunkPortable(const char* chunk) {
  QuickChunk quick{0, 0, 0};
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  const __m128i eof = _mm_set1_epi8(kLogEnd), letterI = _mm_set1_epi8('I');
  __m128i odd = _mm_setzero_si128();
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + 16 * part + 1));
    const int shift = 16 * part;
    quick.lineFeed |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)))} << shift;
    quick.letterI |=
        std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, letterI)))}
        << shift;
    const __m128i lonelyCr = _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(bytes, cr));
    odd = _mm_or_si128(odd, _mm_or_si128(lonelyCr, _mm_cmpeq_epi8(bytes, eof)));
  }
  quick.odd = static_cast<unsigned>(_mm_movemask_epi8(odd));
#else
  for (int i = 0; i < 64; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (chunk[i] == '\n') quick.lineFeed |= bit;
    if (chunk[i] == 'I') quick.letterI |= bit;
    if (chunk[i] == kLogEnd || (chunk[i] == '\r' && chunk[i + 1] != '\n')) quick.odd |= bit;
  }
#endif
  return quick;
}

#if HG_X86
__attribute__((target("avx2,bmi,bmi2,popcnt"))) inline QuickChunk QuickChunkAvx2(
    const char* chunk) {
  const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  const __m256i eof = _mm256_set1_epi8(kLogEnd), letterI = _mm256_set1_epi8('I');
  QuickChunk quick{0, 0, 0};
  __m256i odd = _mm256_setzero_si256();
  for (int half = 0; half < 2; ++half) {
    const auto* at = reinterpret_cast<const __m256i*>(chunk + 32 * half);
    const __m256i bytes = _mm256_loadu_si256(at);
    const __m256i after = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(chunk + 32 * half + 1));
    const int shift = 32 * half;
    quick.lineFeed |= std::uint64_t{static_cast<std::uint32_t>(
                          _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, lf)))}
                      << shift;
    quick.letterI |= std::uint64_t{static_cast<std::uint32_t>(
                         _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, letterI)))}
                     << shift;
    const __m256i lonelyCr =
        _mm256_andnot_si256(_mm256_cmpeq_epi8(after, lf), _mm256_cmpeq_epi8(bytes, cr));
    odd = _mm256_or_si256(odd, _mm256_or_si256(lonelyCr, _mm256_cmpeq_epi8(bytes, eof)));
  }
  quick.odd = static_cast<std::uint32_t>(_mm256_movemask_epi8(odd));
  return quick;
}

__attribute__((target("avx512f,avx512bw,bmi,bmi2,popcnt"))) inline QuickChunk QuickChunkAvx512(
    const char* chunk) {
  const __m512i bytes = _mm512_loadu_si512(chunk);
  const __m512i after = _mm512_loadu_si512(chunk + 1);
  const __mmask64 cr = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r'));
  const __mmask64 crLf = _mm512_mask_cmpeq_epi8_mask(cr, after, _mm512_set1_epi8('\n'));
  const __mmask64 eof = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(kLogEnd));
  return {ByteMaskAvx512(bytes, '\n'), ByteMaskAvx512(bytes, 'I'),
          _kortestz_mask64_u8(_kxor_mask64(cr, crLf), eof) == 0 ? 1u : 0u};
}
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
