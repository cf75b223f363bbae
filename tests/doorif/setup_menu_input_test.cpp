// The real-number rule of the host version field and its display.

#include <gtest/gtest.h>

#include "doorif/settings/menu_input.h"

namespace {

// Leading spaces and a sign are allowed, but a decimal point needs digits on both sides and an
// exponent needs at least one. Anything left over, even a space at the end, makes the whole reply
// 0. So do values outside the six-byte range, such as 1e39 above it and 1e-50 below.
TEST(SetupMenuInput, RealRepliesByTheRule) {
  struct Case {
    const char* reply;
    double value;
  } cases[] = {{"16", 16},       {"  15.25", 15.25}, {"+9.5", 9.5},  {"-1.5", -1.5},  {"1.5E1", 15},
               {"150e-1", 15},   {"1e+1", 10},       {"", 0},        {"   ", 0},      {"1.", 0},
               {".5", 0},        {"1e", 0},          {"1e+", 0},     {"15 ", 0},      {"1.5.1", 0},
               {"+", 0},         {"$10", 0},         {"1,5", 0},     {"1e39", 0},     {"1e400", 0},
               {"1e-50", 0},     {"-0", 0}};
  for (const auto& c : cases) EXPECT_EQ(hgears::RealReply(c.reply), c.value) << '"' << c.reply << '"';
  // The value comes back as the settings file keeps it (39 bits of fraction).
  EXPECT_NE(hgears::RealReply("15.1"), 15.1);
  EXPECT_NEAR(hgears::RealReply("15.1"), 15.1, 1e-10);
}

// Only a number too large for the field fails to fit. Text that is no number fits, because it is
// taken as 0. That is why 1e39 fits both integer fields, where it is not a number, but not the
// real one. -$1 is -1, which only the unsigned field refuses.
TEST(SetupMenuInput, RepliesFitWhatTheFieldHolds) {
  struct Case {
    const char* reply;
    bool signedFits, unsignedFits, realFits;
  } cases[] = {{"32767", true, true, true},     {"32768", false, true, true},   {"-32768", true, false, true},
               {"-32769", false, false, true},  {"65535", false, true, true},   {"65536", false, false, true},
               {" $FFFF", false, true, true},   {"-$1", true, false, true},     {"2147483648", false, false, true},
               {"99999999999999999999", false, false, true},                    {"1e39", true, true, false},
               {"-1.8e38", true, true, false},  {"1e400", true, true, false},   {"1.7e38", true, true, true},
               {"1e-400", true, true, true},    {"", true, true, true},         {"12 ", true, true, true},
               {"letters", true, true, true},   {"-", true, true, true},        {"$", true, true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(hgears::SignedReplyFits(c.reply), c.signedFits) << '"' << c.reply << '"';
    EXPECT_EQ(hgears::UnsignedReplyFits(c.reply), c.unsignedFits) << '"' << c.reply << '"';
    EXPECT_EQ(hgears::RealReplyFits(c.reply), c.realFits) << '"' << c.reply << '"';
  }
}

TEST(SetupMenuInput, HostVersionShowsTwoDecimals) {
  EXPECT_EQ(hgears::FormatHostVersion(16), "16.00");
  EXPECT_EQ(hgears::FormatHostVersion(9.5), "9.50");
  EXPECT_EQ(hgears::FormatHostVersion(0), "0.00");
  // The stored value is slightly off 15.1, and rounding to two decimals hides the difference.
  EXPECT_EQ(hgears::FormatHostVersion(hgears::RealReply("15.1")), "15.10");
}

}  // namespace
