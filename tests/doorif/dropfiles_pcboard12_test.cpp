/*
 * Checks the three PCBoard 12 files: the 128-byte PCBOARD.SYS, the user file with two 256-byte
 * records, and the 136 text lines of PCBOARD.DAT. Sys, Users and Dat each pass one Caller to the
 * matching builder, so a test can alter a single field and look at the result in any of the files.
 * The whole-file tests fill an expected record with blanks and overlay the known fields by offset.
 * In the user file the sysop's record comes first and the caller's second, and they differ only in
 * name, city and password.
 */
#include "doorif/dropfiles/pcboard12.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_drop_fixture.h"

namespace {

using namespace binary_drop_fixture;

// The text is cut before it is padded, so the result has exactly the given width: "PAT" in 27 gets
// 24 blanks, and an empty text becomes a field of blanks.
std::string P(std::string_view text, std::size_t width) {  // blank-padded text field
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string Sys(const Caller& c) { return hgears::BuildPcboard12Sys(c.call, c.user, c.settings, c.now); }
std::string Users(const Caller& c) { return hgears::BuildPcboard12Users(c.call, c.user, c.settings); }
std::string Dat(const Caller& c) {
  return hgears::BuildPcboard12Dat(c.call, c.host, c.settings, c.doorDirectory);
}

// These are the values that differ between callers or come from the settings; ExpectedDat holds
// the other lines fixed. The tests fill the struct by position and all members are strings, so a
// changed order would still compile but put values on the wrong lines.
struct DatValues {
  std::string sysop, usersPath, port, speed, network, node, board;
};

std::string ExpectedDat(const DatValues& v) {
  std::vector<std::string> l{"*** PCBoard Version 12.1 data file ***", v.sysop, "", "-1"};
  Repeat(l, 12, "110");
  for (const char* s : {"MSGS", "CALLER", "\\", "WELCOME", "NEWUSER"}) l.push_back(s);
  l.push_back(v.usersPath);
  for (const char* s : {"CNAMES", "FSEC", "PWRD", "TCAN", "REMOTE", "ANSWER", "NEWREG", "DOORS",
                        "NEWS", "USERNET.DAT", "DOWNLOAD.TXT"})
    l.push_back(s);
  Repeat(l, 7, "");
  for (const std::string& s : {std::string("60"), std::string("ATZ"), std::string("ATH1"), "COM" + v.port,
                               v.speed, std::string("-1"), std::string("00:01"), std::string("23:59")})
    l.push_back(s);
  Repeat(l, 30, "0");
  l.push_back("1");
  Repeat(l, 4, "0");
  l.push_back("-1");
  Repeat(l, 4, "0");
  l.push_back("");
  Repeat(l, 2, "0");
  for (const std::string& s : {std::string("00:00"), std::string("99"), std::string("00"),
                               std::string("37"), v.network, v.node, std::string("0")})
    l.push_back(s);
  Repeat(l, 10, "");
  l.push_back("Leave a comment for the sysop [Y/N]?");
  l.push_back(v.board);
  for (const char* s : {"1", "-1", "32", "-1", "-1", "-1", "0", "0", "-1", "8", "0", "0", "0", "0", "-1",
                        "0", "0", "0", "-1", "100", "0", "0", "20", "0", "0", ""})
    l.push_back(s);
  // Checks this helper's own count, so that a line lost from the list shows up as such. It has to
  // be EXPECT, because ASSERT can only be used in a function returning void.
  EXPECT_EQ(l.size(), 136u);
  return CrLf(l);
}

TEST(Pcboard12, RemoteCallerByteForByte) {
  const Caller c = RemoteCaller();
  Expected sys(128, ' ');
  // Four characters hold the speed, so 14400 is cut to 1440 here; PCBOARD.DAT below has the port's
  // 19200 in full.
  sys.At(0, "-1").At(2, " 0").At(4, "-1").At(6, " 0").At(10, "1440");
  sys.At(14, P("JOHN DOE", 27)).At(41, P("John", 15)).At(56, "-1").At(58, P("SECRET", 12));
  sys.At(70, W(2));
  // These times are Microsoft Binary Format singles: the last byte is the exponent, biased by 128,
  // and the top bit of the byte before it is the sign in place of the leading mantissa bit, which
  // is 1. For 47100 the bytes 37 FC become B7 FC once that bit is restored; 0xB7FC is 47100, and
  // exponent 0x90 scales by 2 to the 16th, which leaves it whole.
  sys.At(72, Bytes({0x00, 0xFC, 0x37, 0x90}));  // 13:05 is 47100 seconds
  sys.At(76, Bytes({0x00, 0xC0, 0x28, 0x8C}));  // 45 minutes
  sys.At(80, Bytes({0x00, 0x89, 0x3B, 0x90}));  // 13:20:09 is 48009
  sys.At(84, "13:05").At(89, std::string(22, '\0')).At(111, Q(9999)).At(119, W(0));
  sys.At(125, "-1").At(127, "U");
  EXPECT_EQ(Sys(c), sys.Bytes());

  // The sysop's record carries the caller's phone, last-on date and counts; its name comes from
  // the settings, and city and password are fixed texts.
  Expected sysop(256, ' ');
  sysop.At(0, P("Pat Keeper", 25)).At(25, P("Home Sweet Home", 24)).At(49, P("SYSOP", 12));
  sysop.At(61, P("555-123-4567", 13)).At(74, P("555-123-4567", 13)).At(87, "12/20/91");
  sysop.At(95, "21:30").At(100, "YN100000000").At(111, "1N900901");
  sysop.At(119, W(50)).At(121, W(123)).At(123, W(24)).At(125, std::string(20, '\0'));
  sysop.At(145, W(12)).At(147, W(77)).At(149, W(0)).At(151, "N900901").At(158, W(1));
  sysop.At(160, "100000000").At(169, Q(9999));
  sysop.At(177, P("Hatchgear v2.10", 30)).At(207, P("GT Power door interface", 30));
  // Copying the sysop's record first states that everything not overlaid here is equal in both.
  Expected caller = sysop;
  caller.At(0, P("JOHN DOE", 25)).At(25, P("Springfield, IL", 24)).At(49, P("SECRET", 12));
  EXPECT_EQ(Users(c), sysop.Bytes() + caller.Bytes());

  EXPECT_EQ(Dat(c), ExpectedDat({"Pat Keeper", "C:\\DOORS\\GAME\\USERS", "2", "19200", "0", "3",
                                 "The Hatch BBS"}));
}

TEST(Pcboard12, LocalCallerByteForByte) {
  const Caller c = LocalCaller();
  Expected sys(128, ' ');
  sys.At(0, "-1").At(2, " 0").At(4, "-1").At(6, "-1").At(10, "Loca");
  sys.At(14, P("PAT", 27)).At(41, P("Pat", 15)).At(56, " 0").At(58, P("", 12)).At(70, W(2));
  sys.At(72, Bytes({0x00, 0x20, 0x7D, 0x8F}));  // 09:00 is 32400 seconds
  sys.At(76, Bytes({0x00, 0x00, 0x61, 0x8C}));  // 60 minutes
  sys.At(80, Bytes({0x00, 0x4C, 0x7E, 0x8F}));  // 09:02:30 is 32550
  sys.At(84, "09:00").At(89, std::string(22, '\0')).At(111, Q(9999)).At(119, W(0));
  sys.At(125, " 0").At(127, "U");
  EXPECT_EQ(Sys(c), sys.Bytes());

  Expected sysop(256, ' ');
  sysop.At(0, P("Pat Keeper", 25)).At(25, P("Home Sweet Home", 24)).At(49, P("SYSOP", 12));
  sysop.At(61, P("555-9876", 13)).At(74, P("555-9876", 13)).At(87, "03/05/91");
  // Offset 95 is left out on purpose: the empty last-on time leaves its five characters blank.
  sysop.At(100, "NN100000000").At(111, "1N900901");
  sysop.At(119, W(50)).At(121, W(1)).At(123, W(0)).At(125, std::string(20, '\0'));
  sysop.At(145, W(0)).At(147, W(0)).At(149, W(0)).At(151, "N900901").At(158, W(1));
  sysop.At(160, "100000000").At(169, Q(9999));
  sysop.At(177, P("Hatchgear v2.10", 30)).At(207, P("GT Power door interface", 30));
  Expected caller = sysop;
  caller.At(0, P("PAT", 25)).At(25, P("", 24)).At(49, P("", 12));  // no city, no password
  EXPECT_EQ(Users(c), sysop.Bytes() + caller.Bytes());

  EXPECT_EQ(Dat(c), ExpectedDat({"Pat Keeper", "C:\\DOORS\\GAME\\USERS", "1", "0", "-1", "1",
                                 "The Hatch BBS"}));
}

// The speed is cut or padded to four characters, and the local caller's word Local becomes Loca.
// The flag goes by the full number, not the cut text: 14400 shows as 1440 but still counts as
// above 2400.
TEST(Pcboard12, SpeedFieldAndErrorCorrectingFlag) {
  struct Case {
    std::uint16_t baud;
    const char* speed;
    const char* flag;
  };
  const Case cases[] = {{0, "Loca", " 0"},    {300, "300 ", " 0"},  {2400, "2400", " 0"},
                        {2401, "2401", "-1"}, {9600, "9600", "-1"}, {14400, "1440", "-1"},
                        {57600, "5760", "-1"}};
  for (const auto& k : cases) {
    Caller c = RemoteCaller();
    c.call.callerBaud = k.baud;
    const std::string sys = Sys(c);
    EXPECT_EQ(sys.substr(10, 4), k.speed) << k.baud;
    EXPECT_EQ(sys.substr(125, 2), k.flag) << k.baud;
    EXPECT_EQ(sys.substr(14, 1), "J");  // the speed never spills into the name
  }
}

TEST(Pcboard12, MbfTimesInPcboardSys) {
  Caller c = RemoteCaller();
  c.call.logonMinute = 1;  // 00:01
  c.call.minutesAllowed = 45;
  c.now.hour = 13, c.now.minute = 5, c.now.second = 9;
  std::string sys = Sys(c);
  // One minute after midnight is 60 seconds: mantissa byte 0xF0 is 240/256, and exponent 0x86
  // scales it by 64, giving 60.
  EXPECT_EQ(sys.substr(72, 4), Bytes({0x00, 0x00, 0x70, 0x86}));
  EXPECT_EQ(sys.substr(76, 4), Bytes({0x00, 0xC0, 0x28, 0x8C}));
  EXPECT_EQ(sys.substr(80, 4), Bytes({0x00, 0x05, 0x38, 0x90}));

  c.call.logonMinute = 1439;  // 23:59
  // Negative minutes yield the same bytes as 45 except for the sign bit, which turns 0x28 into
  // 0xA8; the magnitude stays 2700 seconds.
  c.call.minutesAllowed = -45;
  sys = Sys(c);
  EXPECT_EQ(sys.substr(72, 4), Bytes({0x00, 0xA2, 0x28, 0x91}));
  EXPECT_EQ(sys.substr(76, 4), Bytes({0x00, 0xC0, 0xA8, 0x8C}));  // sign bit set
}

TEST(Pcboard12, LongTextsAreCutAndTheNextFieldIsUnchanged) {
  Caller c = RemoteCaller();
  c.call.callerName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30
  c.call.firstName = "Maximilianus-Alexander";           // 22
  c.user.password = "ABCDEFGHIJKLMNOPQRSTU";             // 21, no NUL
  c.user.city = "Llanfairpwllgwyngyllgogerychwyrn";     // 31 are the field
  c.user.lastOnTime = "12:34:56:7";
  c.call.phoneText = "1-555-123-4567-89";
  const std::string sys = Sys(c);
  EXPECT_EQ(sys.substr(14, 27), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
  EXPECT_EQ(sys.substr(41, 15), "Maximilianus-Al");
  EXPECT_EQ(sys.substr(56, 2), "-1");
  EXPECT_EQ(sys.substr(58, 12), "ABCDEFGHIJKL");
  EXPECT_EQ(sys.substr(70, 2), W(2));

  const std::string users = Users(c);
  ASSERT_EQ(users.size(), 512u);
  // The two phone fields, date, time and the Y that follows are compared as one run, so a text
  // that is one character too long would shift all behind it.
  EXPECT_EQ(users.substr(61, 13 + 13 + 8 + 5 + 1), "1-555-123-4561-555-123-45612/20/9112:34Y");
  const std::string callerRecord = users.substr(256);
  EXPECT_EQ(callerRecord.substr(0, 25 + 24 + 12 + 1),
            "ABCDEFGHIJKLMNOPQRSTUVWXYLlanfairpwllgwyngyllgogeABCDEFGHIJKL1");
  // Apart from name, city and password the two records are the same.
  EXPECT_EQ(users.substr(61, 195), callerRecord.substr(61));
}

TEST(Pcboard12, EmptySysopNameAndEmptyDoorDirectory) {
  Caller c = RemoteCaller();
  c.settings.sysopFirstName.clear();
  c.settings.sysopLastName.clear();
  c.doorDirectory.clear();
  c.host.currentDirectory = "C:\\BBS\\";
  const std::string users = Users(c);
  // The name is first name, blank, last name. With both empty that blank vanishes in the padding
  // here, but remains as a line of one blank in PCBOARD.DAT.
  EXPECT_EQ(users.substr(0, 25), std::string(25, ' '));
  const std::string dat = Dat(c);
  EXPECT_EQ(dat.substr(0, dat.find("\r\n\r\n") + 4), "*** PCBoard Version 12.1 data file ***\r\n \r\n\r\n");
  // With no door directory the path to USERS is built on the host's current directory.
  EXPECT_NE(dat.find("\r\nNEWUSER\r\nC:\\BBS\\USERS\r\nCNAMES\r\n"), std::string::npos);
}

}  // namespace
