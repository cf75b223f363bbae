/*
 * Fills a byte string of fixed size in place, each setter turning its value into bytes at the
 * offset given. Setters get their position from At, which checks the whole field against the
 * record before a byte is written, so a call that throws leaves the record as it was. Fields may
 * be set in any order, and where two overlap the later call wins. The number setters store the
 * least significant byte first by shifting, whatever the machine's own byte order.
 */
#include "board/layout/record_builder.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace hgears {

std::array<std::uint8_t, 4> MbfSingle(std::int32_t value) {
  if (value == 0) return {0, 0, 0, 0};
  const bool negative = value < 0;
  // The magnitude in 64 bits, so that the most negative value has one too.
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
               : static_cast<std::uint64_t>(value);
  // 2^(k-1) <= magnitude < 2^k; the mantissa is magnitude * 2^(24-k).
  int k = std::bit_width(magnitude);
  std::uint64_t mantissa;
  if (k <= 24) {
    mantissa = magnitude << (24 - k);
  } else {
    const int shift = k - 24;
    mantissa = magnitude >> shift;
    // The bits shifted out decide the rounding. 16777217 lies halfway and its mantissa 8388608 is
    // even, so it is stored as 16777216; 16777219 has the odd mantissa 8388609 and goes up to
    // 16777220.
    const std::uint64_t rest = magnitude & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (mantissa & 1) != 0)) ++mantissa;
    // 33554431 gets here: its mantissa 2^24 - 1 rounds up to 2^24, which needs 25 bits, so it is
    // halved and k goes from 25 to 26.
    if (mantissa == (std::uint64_t{1} << 24)) {  // rounded up to the next power of two
      mantissa >>= 1;
      ++k;
    }
  }
  // The mask 0x7F drops the leading 1 bit to make room for the sign.
  const auto top = static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0x00));
  return {static_cast<std::uint8_t>(mantissa & 0xFF), static_cast<std::uint8_t>((mantissa >> 8) & 0xFF),
          top, static_cast<std::uint8_t>(k + 128)};
}

RecordBuilder::RecordBuilder(std::size_t size, char fill) : bytes_(size, fill) {}

void RecordBuilder::PastTheEnd(std::size_t offset, std::size_t width) const {
  throw std::logic_error("record field at " + std::to_string(offset) + " (width " + std::to_string(width) +
                         ") runs past the end of a " + std::to_string(bytes_.size()) + "-byte record");
}

RecordBuilder& RecordBuilder::Byte(std::size_t offset, std::uint8_t value) {
  *At(offset, 1) = static_cast<char>(value);
  return *this;
}

RecordBuilder& RecordBuilder::Word(std::size_t offset, std::uint16_t value) {
  char* field = At(offset, 2);
  field[0] = static_cast<char>(value & 0xFF);
  field[1] = static_cast<char>(value >> 8);
  return *this;
}

RecordBuilder& RecordBuilder::Long(std::size_t offset, std::uint32_t value) {
  char* field = At(offset, 4);
  // 115200 is 0001C200 in hex and is stored as 00 C2 01 00.
  for (int i = 0; i < 4; ++i) field[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return *this;
}

RecordBuilder& RecordBuilder::Int64(std::size_t offset, std::int64_t value) {
  char* field = At(offset, 8);
  const auto pattern = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) field[i] = static_cast<char>((pattern >> (8 * i)) & 0xFF);
  return *this;
}

RecordBuilder& RecordBuilder::Words(std::size_t offset, std::size_t count, std::uint16_t value) {
  // Checks the whole run first; otherwise a run too long would write some of its words before
  // throwing.
  At(offset, 2 * count);
  for (std::size_t i = 0; i < count; ++i) Word(offset + 2 * i, value);
  return *this;
}

RecordBuilder& RecordBuilder::LengthPrefixed(std::size_t offset, std::size_t capacity,
                                             std::string_view text, char rest) {
  // The length byte can't count past 255.
  if (capacity > 255) throw std::logic_error("a string[N] holds at most 255 characters");
  char* field = At(offset, capacity + 1);
  const std::size_t length = text.size() < capacity ? text.size() : capacity;
  field[0] = static_cast<char>(length);
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (length > 0) std::memcpy(field + 1, text.data(), length);
  std::memset(field + 1 + length, rest, capacity - length);
  return *this;
}

RecordBuilder& RecordBuilder::Text(std::size_t offset, std::size_t width, std::string_view text, char pad) {
  char* field = At(offset, width);
  const std::size_t length = text.size() < width ? text.size() : width;
  if (length > 0) std::memcpy(field, text.data(), length);
  std::memset(field + length, pad, width - length);
  return *this;
}

RecordBuilder& RecordBuilder::FlagPair(std::size_t offset, bool on) {
  return Text(offset, 2, on ? "-1" : " 0");
}

RecordBuilder& RecordBuilder::Repeat(std::size_t offset, std::size_t width, char value) {
  std::memset(At(offset, width), value, width);
  return *this;
}

RecordBuilder& RecordBuilder::Mbf(std::size_t offset, std::int32_t value) {
  const auto bytes = MbfSingle(value);
  char* field = At(offset, 4);
  for (int i = 0; i < 4; ++i) field[i] = static_cast<char>(bytes[i]);
  return *this;
}

}  // namespace hgears
