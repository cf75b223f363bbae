/*
 * Checks the 1493-byte binary record that BuildExitinfo makes from call, user, settings and the
 * current time. Common lays down the bytes shared by both whole-record tests, each of which then
 * places its caller's values at fixed offsets and compares everything. The remaining tests cut out
 * single fields with substr, so a field that moves breaks them too. Texts are stored as a length
 * byte followed by the characters, and the unused tail of a field is zero.
 */
#include "doorif/dropfiles/exitinfo.h"

#include <gtest/gtest.h>

#include <string>

#include "binary_drop_fixture.h"

namespace {

using namespace binary_drop_fixture;

const std::string kIdentification = "Hatchgear v2.10 door interface for GT Power";

// The length is narrowed to one byte, so the text may have at most 255 characters. No padding is
// added: the tail of a field comes from the zero fill of the expected record.
std::string S(std::string_view text) {  // a string[N]'s length byte and text
  return static_cast<char>(text.size()) + std::string(text);
}

std::string Build(const Caller& c) {
  return hgears::BuildExitinfo(c.call, c.user, c.settings, c.now);
}

// The bytes every record shares: fixed values and the busy counts.
Expected Common() {
  Expected e(1493, '\0');
  e.At(2, L(1000)).At(6, S("unknown"));
  // The tables touch each other: 24 two-byte counts from 179 end at 227, where the seven daily
  // ones start, and these end at 241, where the caller's name begins.
  for (int hour = 0; hour < 24; ++hour) e.At(179 + 2 * hour, W(5));
  for (int day = 0; day < 7; ++day) e.At(227 + 2 * day, W(5));
  e.At(394, W(1)).At(399, "\x02").At(445, W(1)).At(451, W(9999));
  e.At(965, S(kIdentification));
  e.At(1080, S("01/01/70")).At(1089, S("01/01/70")).At(1098, "\x50");
  return e;
}

TEST(Exitinfo, RemoteAnsiCallerByteForByte) {
  Expected e = Common();
  e.At(0, W(14400)).At(170, S("12/21/91"));
  e.At(241, S("JOHN DOE")).At(277, S("Springfield, IL")).At(303, S("SECRET"));
  e.At(319, S("555-123-4567")).At(332, S("555-123-4567"));
  e.At(345, S("21:30")).At(351, S("12/20/91")).At(360, "\x0E");
  e.At(373, W(50)).At(375, W(123)).At(377, W(12)).At(379, W(77));
  e.At(381, W(300)).At(383, W(4500)).At(389, W(24));
  e.At(400, S(" 1:20")).At(409, S("12/21/91"));
  // The logon at 13:05 appears as text and again as seconds since midnight: 785 minutes times 60
  // is 47100.
  e.At(420, S("13:05")).At(426, S("12/21/91")).At(435, W(40)).At(437, L(47100));
  e.At(453, S(" 1:20")).At(459, S("SECRET"));
  e.At(929, S("JOHN DOE")).At(1046, S("01/15/90"));
  e.At(1182, "\x01");
  EXPECT_EQ(Build(RemoteCaller()), e.Bytes());
}

TEST(Exitinfo, LocalCallerByteForByte) {
  // 5 March 1991; a caller with an empty city, password, last-on time and
  // first-call date: those strings are all zero bytes.
  Expected e = Common();
  // The same day appears in two forms: 3/5/91 is built from the clock without leading zeros, while
  // 03/05/91 is the last-on date as the call record holds it.
  e.At(170, S("3/5/91")).At(241, S("PAT"));
  e.At(319, S("555-9876")).At(332, S("555-9876")).At(351, S("03/05/91")).At(360, "\x06");
  e.At(373, W(50)).At(375, W(1));
  e.At(400, S(" 9:02")).At(409, S("3/5/91"));
  e.At(420, S("09:00")).At(426, S("3/5/91")).At(435, W(58)).At(437, L(32400));
  e.At(453, S(" 9:02")).At(929, S("PAT"));
  EXPECT_EQ(Build(LocalCaller()), e.Bytes());
}

// Every cut text must also get the length of what is stored, not of what was given: the
// 21-character password has length byte 15.
TEST(Exitinfo, LongTextsAreCutToTheirStrings) {
  Caller c = RemoteCaller();
  c.user.password = "ABCDEFGHIJKLMNOPQRSTU";               // 21, no NUL
  c.user.city = "Llanfairpwllgwyngyllgogerychwyrn";         // 32: only 31 are the field
  c.user.lastOnTime = "12:34:56:7";                         // 10, first 6 used
  c.user.extraText = "1990-01-15xxxxx";                     // 15, first 9 used
  c.call.callerName = "ABCDEFGHIJ KLMNOPQRS";               // 20 of 35
  c.call.phoneText = "1-555-123-45678";                     // 15, into a string[12]
  const std::string bytes = Build(c);
  ASSERT_EQ(bytes.size(), 1493u);
  EXPECT_EQ(bytes.substr(303, 16), S("ABCDEFGHIJKLMNO"));
  EXPECT_EQ(bytes.substr(459, 16), S("ABCDEFGHIJKLMNO"));
  EXPECT_EQ(bytes.substr(277, 26), S("Llanfairpwllgwyngyllgoger"));
  EXPECT_EQ(bytes.substr(241, 36), S("ABCDEFGHIJ KLMNOPQRS") + std::string(15, '\0'));
  EXPECT_EQ(bytes.substr(929, 36), S("ABCDEFGHIJ KLMNOPQRS") + std::string(15, '\0'));
  EXPECT_EQ(bytes.substr(319, 26), S("1-555-123-45") + S("1-555-123-45"));
  EXPECT_EQ(bytes.substr(345, 6), S("12:34"));
  EXPECT_EQ(bytes.substr(1046, 9), S("1990-01-"));  // 9 taken, 8 stored
  // The fields right behind the cut ones are unchanged.
  EXPECT_EQ(bytes.substr(351, 9), S("12/20/91"));
  // The second password copy takes 16 bytes from 459, so 475 is the first byte behind it and must
  // still be zero.
  EXPECT_EQ(bytes.substr(475, 3), std::string(3, '\0'));
  // The name field ends at 964; the next byte is the length of the identification text.
  EXPECT_EQ(bytes.substr(965, 1), S(kIdentification).substr(0, 1));
}

TEST(Exitinfo, LogonSecondAndErrorFreeFlag) {
  struct Case {
    std::int16_t logonMinute;
    std::uint16_t callerBaud;
    std::uint32_t logonSecond;
    char errorFree;
  };
  const Case cases[] = {
      {1439, 2400, 86340, 0},  // 23:59, and 2400 is not above 2400
      {600, 9600, 36000, 1},   // 10:00 stays positive in 32 bits
      {0, 0, 0, 0},
      {1, 2401, 60, 1},
      {720, 57600, 43200, 1},  // unsigned: 57600 is above 2400
  };
  for (const auto& k : cases) {
    Caller c = RemoteCaller();
    c.call.logonMinute = k.logonMinute;
    c.call.callerBaud = k.callerBaud;
    const std::string bytes = Build(c);
    // The streamed value names the failing case, since the loop goes on after a mismatch.
    EXPECT_EQ(bytes.substr(437, 4), L(k.logonSecond)) << k.logonMinute;
    EXPECT_EQ(bytes[1182], k.errorFree) << k.callerBaud;
    EXPECT_EQ(bytes.substr(0, 2), W(k.callerBaud));
  }
}

// Stored in 16 bits, -5 becomes 65536 - 5 = 65531, which is 0xFFFB, and -1 becomes 0xFFFF.
TEST(Exitinfo, NegativeMinutesAndSecurityAreTwosComplement) {
  Caller c = RemoteCaller();
  c.call.minutesLeft = -5;
  c.settings.standardSecurityLevel = -1;
  const std::string bytes = Build(c);
  EXPECT_EQ(bytes.substr(435, 2), W(0xFFFB));
  EXPECT_EQ(bytes.substr(373, 2), W(0xFFFF));
}

// The year, unlike month and day, keeps two digits: 2000 gives 00 and 2009 gives 09.
TEST(Exitinfo, DateTextHasNoLeadingZerosOnMonthOrDay) {
  struct Case {
    int year, month, day;
    const char* text;
  };
  const Case cases[] = {
      {1991, 3, 5, "3/5/91"}, {1991, 12, 24, "12/24/91"}, {2000, 1, 1, "1/1/00"}, {2009, 10, 31, "10/31/09"}};
  for (const auto& k : cases) {
    platform::DateTime today{k.year, k.month, k.day, 0, 12, 0, 0, 0};
    EXPECT_EQ(hgears::ExitinfoDateText(today), k.text);
  }
}

}  // namespace
