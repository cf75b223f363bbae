#pragma once
// A fixed binary record built field by field, so that a layout reads as its
// table: one call per field, with the field's offset and width in the call.
// Doors read these records at fixed offsets, so a field never grows into the
// next one: every text is cut to its width, and a field that would run past
// the end of the record is a layout mistake (std::logic_error).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text_rules.h"

namespace hgears {

// A number in Microsoft binary format, single precision, in file order: bytes
// 0 to 2 the 24-bit mantissa, least significant first, whose leading 1 bit
// (bit 7 of byte 2) carries the sign instead; byte 3 the exponent + 128. Zero
// is four zero bytes. Whole numbers of magnitude below 2^24 are exact; larger
// ones are rounded to the nearest mantissa (ties to even).
std::array<std::uint8_t, 4> MbfSingle(std::int32_t value);

class RecordBuilder {
 public:
  static constexpr char kZeros = '\0';
  static constexpr char kBlanks = ' ';

  // A record of `size` bytes, every byte `fill`.
  RecordBuilder(std::size_t size, char fill);

  RecordBuilder& Byte(std::size_t offset, std::uint8_t value);
  // Little-endian integers; a signed value is stored as its two's complement.
  RecordBuilder& Word(std::size_t offset, std::uint16_t value);
  RecordBuilder& Long(std::size_t offset, std::uint32_t value);
  RecordBuilder& Int64(std::size_t offset, std::int64_t value);
  // `count` consecutive words of one value.
  RecordBuilder& Words(std::size_t offset, std::size_t count, std::uint16_t value);

  // string[N]: a length byte, then N character positions; the text is cut to
  // N characters and the positions behind it are 0. Occupies N + 1 bytes.
  RecordBuilder& LengthPrefixed(std::size_t offset, std::size_t capacity, std::string_view text);
  // A text left-justified in `width` bytes, cut to the width, blank-padded.
  RecordBuilder& Text(std::size_t offset, std::size_t width, std::string_view text);
  // "-1" when on, " 0" when off (two bytes).
  RecordBuilder& FlagPair(std::size_t offset, bool on);
  // `width` bytes of one value (blanks, zeros).
  RecordBuilder& Repeat(std::size_t offset, std::size_t width, char value);
  RecordBuilder& Mbf(std::size_t offset, std::int32_t value);

  std::size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }

 private:
  char* At(std::size_t offset, std::size_t width);
  std::string bytes_;
};

// A user-record text field taken at `width` characters without its trailing
// NUL characters, as the binary layouts store them (then cut to their field).
inline std::string UserText(const std::string& field, std::size_t width) {
  return common::TrimNuls(common::Left(field, width));
}

// A speed in a word field: whole up to 65535, and 65535 for any larger
// speed, the nearest a word comes (115200 would otherwise read as 49664).
inline std::uint16_t SaturatedWord(std::uint32_t value) {
  return value > 0xFFFF ? std::uint16_t{0xFFFF} : static_cast<std::uint16_t>(value);
}

// The 16-bit pattern of a value stored in a word field.
inline std::uint16_t AsWord(std::int32_t value) { return static_cast<std::uint16_t>(value); }

}  // namespace hgears
