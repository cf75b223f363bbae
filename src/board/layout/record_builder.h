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
  // `rest` fills the positions past the text.
  RecordBuilder& LengthPrefixed(std::size_t offset, std::size_t capacity, std::string_view text, char rest = '\0');
  // A text left-justified in `width` bytes, cut to the width, blank-padded.
  // `pad` fills the width past the text.
  RecordBuilder& Text(std::size_t offset, std::size_t width, std::string_view text, char pad = ' ');
  // "-1" when on, " 0" when off (two bytes).
  RecordBuilder& FlagPair(std::size_t offset, bool on);
  // `width` bytes of one value (blanks, zeros).
  RecordBuilder& Repeat(std::size_t offset, std::size_t width, char value);
  RecordBuilder& Mbf(std::size_t offset, std::int32_t value);

  std::size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }
  // The bytes, leaving the builder empty.
  std::string TakeBytes() { return std::move(bytes_); }

 private:
  char* At(std::size_t offset, std::size_t width) {
    if (offset > bytes_.size() || width > bytes_.size() - offset) PastTheEnd(offset, width);
    return bytes_.data() + offset;
  }
  [[noreturn]] void PastTheEnd(std::size_t offset, std::size_t width) const;
  std::string bytes_;
};

}  // namespace hgears
