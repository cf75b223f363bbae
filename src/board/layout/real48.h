#pragma once
// The 6-byte real of the settings record: byte 0 the exponent biased by 129
// (0 means the value 0); bytes 1 to 5 a 39-bit fraction, least significant byte
// first; bit 7 of byte 5 the sign. 16.0 is 85 00 00 00 00 00.

#include <array>
#include <cstdint>

namespace hgears {

double DecodeReal48(const std::array<std::uint8_t, 6>& bytes);
// The nearest 6-byte real; 0 for 0, values too small or not finite; too large
// values are kept at the largest exponent.
std::array<std::uint8_t, 6> EncodeReal48(double value);

}  // namespace hgears
