#include "logrep/line_breaks.h"

namespace hgearlog {

bool ProcessorHas(ChunkScan scan) {
#if HG_X86
  // The wide forms also count and find bits with single instructions.
  const bool bits = __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
                    __builtin_cpu_supports("popcnt");
  switch (scan) {
    case ChunkScan::kAvx512:
      return bits && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    case ChunkScan::kAvx2:
      return bits && __builtin_cpu_supports("avx2");
    case ChunkScan::kPortable:
      return true;
  }
  return false;
#else
  return scan == ChunkScan::kPortable;
#endif
}

ChunkScan BestChunkScan() {
  static const ChunkScan best = ProcessorHas(ChunkScan::kAvx512) ? ChunkScan::kAvx512
                                : ProcessorHas(ChunkScan::kAvx2) ? ChunkScan::kAvx2
                                                                 : ChunkScan::kPortable;
  return best;
}

const char* FindLineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  // Long lines are rare, but a line of any length must not cost a test per
  // byte: 16 bytes are looked at together.
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(kLogEnd);
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                     _mm_cmpeq_epi8(bytes, eof));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(stops));
    if (found != 0) return p + std::countr_zero(found);
  }
#endif
  while (p < end && !EndsLine(*p)) ++p;
  return p;
}

}  // namespace hgearlog
