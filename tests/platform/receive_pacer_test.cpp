// Received characters come no faster than the UART's rate and format allow.
#include <gtest/gtest.h>

#include "platform/pc/receive_pacer.h"

namespace {

using platform::LineFormat;
using platform::ReceivePacer;

TEST(ReceivePacerTest, CharacterTimeCountsStartDataParityAndStopBits) {
  const std::pair<LineFormat, std::uint64_t> cases[] = {
      {{48, 0x03}, 4'166'666},   // 2400 8N1: 10 bits
      {{12, 0x1B}, 1'145'833},   // 9600 8E1: 11 bits
      {{1, 0x07}, 95'486},       // 115200 8N2: 11 bits
      {{2304, 0x04}, 150'000'000},  // 50 5N1.5: 7.5 bits
      {{0, 0x03}, 86'805},       // no divisor: as divisor 1
  };
  for (const auto& [format, ns] : cases) {
    EXPECT_EQ(ReceivePacer::CharacterTime(format), ns) << format.divisor << " " << int{format.lcr};
  }
}

TEST(ReceivePacerTest, OneCharacterPerCharacterTime) {
  ReceivePacer pacer;
  const std::uint64_t t0 = 5'000'000'000;
  const std::uint64_t character = ReceivePacer::CharacterTime({48, 0x03});
  pacer.SetFormat({48, 0x03}, t0);
  EXPECT_FALSE(pacer.Take(t0));
  EXPECT_FALSE(pacer.Take(t0 + character - 1));
  EXPECT_TRUE(pacer.Take(t0 + character));
  EXPECT_FALSE(pacer.Take(t0 + character));
  // Ten character times later, ten characters are there at once, not more.
  int taken = 0;
  while (pacer.Take(t0 + 11 * character)) ++taken;
  EXPECT_EQ(taken, 10);
}

TEST(ReceivePacerTest, LongQuietGivesAtMostASecondsWorth) {
  ReceivePacer pacer;
  const std::uint64_t t0 = 1'000'000'000;
  pacer.SetFormat({12, 0x03}, t0);  // 9600 8N1: 960 a second
  int taken = 0;
  while (pacer.Take(t0 + 60'000'000'000ull) && taken < 100'000) ++taken;
  EXPECT_GE(taken, 959);
  EXPECT_LE(taken, 961);
}

TEST(ReceivePacerTest, WithoutAFormatTheFastestRateHolds) {
  ReceivePacer pacer;
  const std::uint64_t t0 = 1'000'000'000;
  EXPECT_FALSE(pacer.Take(t0));
  EXPECT_TRUE(pacer.Take(t0 + ReceivePacer::CharacterTime({1, 0x03})));
  EXPECT_FALSE(pacer.Take(t0 + ReceivePacer::CharacterTime({1, 0x03})));
}

}  // namespace
