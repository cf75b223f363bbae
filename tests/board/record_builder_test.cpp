#include "board/layout/record_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using hgears::MbfSingle;
using hgears::RecordBuilder;

std::string Hex(const std::array<std::uint8_t, 4>& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (auto b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// The value of an MBF single, read the way a door's runtime reads it.
double DecodeMbf(const std::array<std::uint8_t, 4>& b) {
  if (b[3] == 0) return 0.0;
  const std::uint32_t mantissa = (std::uint32_t{b[2] & 0x7Fu} << 16) | (std::uint32_t{b[1]} << 8) | b[0];
  const double magnitude = std::ldexp(static_cast<double>(mantissa | 0x800000u), b[3] - 128 - 24);
  return (b[2] & 0x80) ? -magnitude : magnitude;
}

TEST(MbfSingle, KnownValues) {
  struct Case {
    std::int32_t value;
    const char* bytes;
  };
  const Case cases[] = {
      {0, "00 00 00 00"},
      {1, "00 00 00 81"},
      {60, "00 00 70 86"},        // logon at 00:01, in seconds
      {86340, "00 A2 28 91"},     // logon at 23:59
      {2700, "00 C0 28 8C"},      // 45 minutes
      {47109, "00 05 38 90"},     // 13:05:09
      {-60, "00 00 F0 86"},       // only the sign bit differs from 60
      {-2700, "00 C0 A8 8C"},
      {16777215, "FF FF 7F 98"},  // the largest exact value, 2^24 - 1
      // Past 2^24 the mantissa is rounded to nearest, ties to even.
      {16777217, "00 00 00 99"},
      {16777219, "02 00 00 99"},
      {std::numeric_limits<std::int32_t>::max(), "00 00 00 A0"},
      {std::numeric_limits<std::int32_t>::min(), "00 00 80 A0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(MbfSingle(c.value)), c.bytes) << c.value;
}

TEST(MbfSingle, WholeNumbersBelow2To24AreExact) {
  for (std::int32_t v = -200000; v <= 200000; v += 7) {
    ASSERT_EQ(DecodeMbf(MbfSingle(v)), static_cast<double>(v)) << v;
  }
  for (int k = 1; k < 24; ++k) {
    for (std::int32_t v : {(1 << k) - 1, 1 << k, (1 << k) + 1}) {
      ASSERT_EQ(DecodeMbf(MbfSingle(v)), static_cast<double>(v)) << v;
      ASSERT_EQ(DecodeMbf(MbfSingle(-v)), -static_cast<double>(v)) << -v;
    }
  }
}

TEST(RecordBuilder, FillAndLittleEndianStores) {
  RecordBuilder zeros(20, RecordBuilder::kZeros);
  zeros.Byte(0, 0xAB).Word(1, 0x1234).Long(3, 0x89ABCDEF).Int64(7, -2).Words(15, 2, 5);
  EXPECT_EQ(zeros.Bytes(), std::string("\xAB\x34\x12\xEF\xCD\xAB\x89"
                                       "\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF"
                                       "\x05\x00\x05\x00\x00",
                                       20));
  RecordBuilder blanks(6, RecordBuilder::kBlanks);
  blanks.Word(0, static_cast<std::uint16_t>(std::int16_t{-1})).Mbf(2, 60);
  EXPECT_EQ(blanks.Bytes(), std::string("\xFF\xFF\x00\x00\x70\x86", 6));
  EXPECT_EQ(RecordBuilder(3, RecordBuilder::kBlanks).Bytes(), "   ");
}

TEST(RecordBuilder, LengthPrefixedStringIsCutAndZeroPadded) {
  RecordBuilder record(12, '\x55');
  record.LengthPrefixed(0, 4, "AB").LengthPrefixed(5, 4, "CDEFGH");
  // The byte after each string's last position is untouched.
  EXPECT_EQ(record.Bytes(), std::string("\x02" "AB\0\0" "\x04" "CDEF" "\x55\x55", 12));
  RecordBuilder empty(3, '\x55');
  empty.LengthPrefixed(0, 2, "");
  EXPECT_EQ(empty.Bytes(), std::string("\0\0\0", 3));
}

TEST(RecordBuilder, TextIsBlankPaddedAndCutWithoutTouchingTheNextField) {
  RecordBuilder record(10, RecordBuilder::kZeros);
  record.Text(0, 4, "ABCDEFG").Text(4, 4, "x").FlagPair(8, true);
  EXPECT_EQ(record.Bytes(), "ABCDx   -1");
  record.FlagPair(8, false).Repeat(0, 2, '\0');
  EXPECT_EQ(record.Bytes(), std::string("\0\0CDx    0", 10));
}

TEST(RecordBuilder, FieldPastTheEndIsALayoutMistake) {
  RecordBuilder record(8, RecordBuilder::kZeros);
  EXPECT_THROW(record.Word(7, 1), std::logic_error);
  EXPECT_THROW(record.Text(4, 5, "x"), std::logic_error);
  EXPECT_THROW(record.LengthPrefixed(4, 4, ""), std::logic_error);
  EXPECT_THROW(record.Int64(1, 0), std::logic_error);
  EXPECT_THROW(record.Byte(std::numeric_limits<std::size_t>::max(), 0), std::logic_error);
  EXPECT_EQ(record.Bytes(), std::string(8, '\0'));
  EXPECT_NO_THROW(record.Long(4, 1).Text(8, 0, "x"));
}

}  // namespace
