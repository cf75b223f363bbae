/*
 * Converts between a double and the 6-byte real with shifts and ldexp/frexp; the mantissa's
 * leading 1 is not stored, so decoding adds it back and encoding takes it off.
 */
#include "board/layout/real48.h"

#include <cmath>

namespace hgears {

namespace {

constexpr int kBias = 129;
constexpr double kFractionScale = 549755813888.0;  // 2^39

}  // namespace

double DecodeReal48(const std::array<std::uint8_t, 6>& bytes) {
  if (bytes[0] == 0) return 0.0;
  std::uint64_t fraction = 0;
  // Byte 5 goes in first and ends up on top, which puts the sign at bit 39.
  for (int i = 5; i >= 1; --i) fraction = (fraction << 8) | bytes[static_cast<std::size_t>(i)];
  bool negative = (fraction >> 39) & 1;
  fraction &= (std::uint64_t{1} << 39) - 1;
  double value = std::ldexp(1.0 + static_cast<double>(fraction) / kFractionScale, bytes[0] - kBias);
  return negative ? -value : value;
}

std::array<std::uint8_t, 6> EncodeReal48(double value) {
  std::array<std::uint8_t, 6> bytes{};
  if (value == 0.0 || !std::isfinite(value)) return bytes;
  bool negative = value < 0;
  int exponent = 0;
  double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  auto fraction = static_cast<std::uint64_t>(std::llround((mantissa * 2.0 - 1.0) * kFractionScale));
  // frexp's mantissa is below 1, so its exponent is one higher than the stored form's: 16.0 is 0.5
  // * 2^5, giving 5 - 1 + 129 = 133.
  int biased = exponent - 1 + kBias;
  if (fraction >> 39) {  // rounded up to the next power of two
    fraction = 0;
    ++biased;
  }
  // Tested after the rounding carry, which can lift the exponent by one.
  if (biased < 1) return bytes;  // too small: 0
  if (biased > 255) {            // too large: the largest value
    biased = 255;
    fraction = (std::uint64_t{1} << 39) - 1;
  }
  if (negative) fraction |= std::uint64_t{1} << 39;
  bytes[0] = static_cast<std::uint8_t>(biased);
  for (std::size_t i = 1; i <= 5; ++i) {
    bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  return bytes;
}

}  // namespace hgears
