/*
 * Pins how text becomes a number: decimal, or hexadecimal after a $, and 0 when the text as a
 * whole is not such a number.
 */
#include "common/integer_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(IntegerRule, TakesOnlyWholeNumbers) {
  // Leading blanks are skipped, but a leading tab or a trailing blank gives 0. So does
  // -2147483648, though the type could hold it.
  struct Case {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"42", 42},        {"  42", 42},    {"+7", 7},          {"-15", -15},
      {"$1F", 31},       {"-$10", -16},   {"$ff", 255},       {"", 0},
      {"   ", 0},        {"42 ", 0},      {"4 2", 0},         {"x7", 0},
      {"-", 0},          {"$", 0},        {"+", 0},           {"12a", 0},
      {"2147483647", 2147483647},         {"2147483648", 0},  {"-2147483648", 0},
      {"99999999999999999999", 0},        {"$7FFFFFFF", 2147483647},
      {"$80000000", 0},  {"\t5", 0},      {"0005", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(common::IntegerOf(c.text), c.value) << '"' << c.text << '"';
}

TEST(IntegerRule, SixteenBitFieldsKeepTheLowBits) {
  EXPECT_EQ(common::Unsigned16Of("38400"), 38400);
  EXPECT_EQ(common::Unsigned16Of("57600"), 57600);
  // 70000 - 65536 = 4464. For the signed field, 38400 - 65536 = -27136.
  EXPECT_EQ(common::Unsigned16Of("70000"), 4464);
  EXPECT_EQ(common::Integer16Of("38400"), -27136);
  EXPECT_EQ(common::Integer16Of("-1"), -1);
  EXPECT_EQ(common::Unsigned16Of("-1"), 65535);
}

}  // namespace
