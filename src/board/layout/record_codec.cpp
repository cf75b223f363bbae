/*
 * Carries 6-byte reals between a record's bytes and a double; the cell pointer must have six bytes
 * behind it, as no length is passed.
 */
#include "board/layout/record_codec.h"

#include <algorithm>

#include "board/layout/real48.h"

namespace hgears::layout {

namespace {

std::array<std::uint8_t, 6> RealBytes(const std::uint8_t* cell) {
  std::array<std::uint8_t, 6> real{};
  std::copy_n(cell, real.size(), real.begin());
  return real;
}

}  // namespace

double ReadReal48(const std::uint8_t* cell) { return DecodeReal48(RealBytes(cell)); }

void PutReal48IfChanged(double value, std::uint8_t* cell) {
  // A cell with byte 0 at 0 decodes to 0 whatever follows, so storing 0 there keeps its other
  // bytes.
  if (DecodeReal48(RealBytes(cell)) == value) return;
  const std::array<std::uint8_t, 6> real = EncodeReal48(value);
  std::copy(real.begin(), real.end(), cell);
}

}  // namespace hgears::layout
