/*
 * Checks the three PCBoard 14 files: the 128-byte PCBOARD.SYS, the user file with two 400-byte
 * records, and the 152 text lines of PCBOARD.DAT. Sys, Users and Dat hand one Caller to the
 * builders, and the expected bytes are either overlaid on a blank record by offset or, for the
 * text file, listed line by line. Offsets count from 0, line numbers in the comments from 1. The
 * user file has the sysop's record first and the caller's at offset 400, with the same bytes
 * outside name, city and password.
 */
#include "doorif/dropfiles/pcboard14.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_drop_fixture.h"

namespace {

using namespace binary_drop_fixture;

// Cutting comes before padding, so a longer text can never widen the field and push the following
// offsets along.
std::string P(std::string_view text, std::size_t width) {  // blank-padded text field
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

std::string Sys(const Caller& c) { return hgears::BuildPcboard14Sys(c.call, c.user, c.host, c.settings); }
std::string Users(const Caller& c) { return hgears::BuildPcboard14Users(c.call, c.user, c.settings); }
std::string Dat(const Caller& c) {
  return hgears::BuildPcboard14Dat(c.call, c.host, c.settings, c.doorDirectory);
}

// Filled by position in the tests. The flags are text, "-1" for yes and "0" for no, and with
// strings throughout the compiler can't notice two swapped values.
struct DatValues {
  std::string sysop, usersPath, port, speed, locked, hayes, slow, network, node, board;
};

std::string ExpectedDat(const DatValues& v) {
  std::vector<std::string> l{"*** PCBoard Version 14.0 data file ***", v.sysop, "", "-1", "-1"};
  Repeat(l, 18, "110");
  Repeat(l, 5, "");
  l.push_back(v.usersPath);
  for (const char* s : {"CALLER", "CNAMES", "PWRD", "FSEC", "UPSEC", "TCAN", "WELCOME", "NEWUSER",
                        "CLOSED", "WARNING", "EXPIRED", "USERNET.DAT", "CNFN", "NEWASK", "NEWREG",
                        "PCBPROT.DAT", "DOWNLOAD.TXT", "SCRIPT0", "ANSWER0", "PCBML.DAT", "GROUP", "60"})
    l.push_back(s);
  // The plain texts are wrapped in std::string because the loop needs a single element type for
  // the whole list, and some members already are strings.
  for (const std::string& s : {"COM" + v.port, v.speed, v.locked, std::string("ATZ"), std::string("ATH1"),
                               std::string("0"), v.hayes})
    l.push_back(s);
  for (const char* s : {"0", "0", "-1", "0", "0", "0", "-1", "00:01", "23:59", "0", "0", "-1", "0", "0",
                        "-1", "0", "0", "0", "0", "0", "-1", "0", "0", "-1", "-1", "-1", "0", "-1", "-1"})
    l.push_back(s);
  for (const std::string& s : {v.slow, std::string("5"), v.network, v.node, std::string("10"),
                               std::string("15"), v.board})
    l.push_back(s);
  Repeat(l, 12, "");
  for (const char* s : {"X", "0", "99", "37", "0", "0", "00:00", "5", "0", "0", "8", "0", "0", "300"})
    l.push_back(s);
  Repeat(l, 30, "9");
  l.push_back("10");
  l.push_back("0");
  // Guards the list above against a lost or doubled line before any file is compared with it.
  EXPECT_EQ(l.size(), 152u);
  return CrLf(l);
}

// Builds the sysop's 400 bytes; a test copies them and overlays the caller's name, city and
// password. The record starts as blanks, so the city at 25 and the gaps between fields need no
// entry. The caller passes counts as eight ready bytes, which fill 107 to 114 exactly up to the
// number at 115. Kilobytes go downloads first, then uploads.
Expected SysopRecord(const std::string& phone, const std::string& lastDate, const std::string& lastTime,
                     char expert, const std::string& counts, std::int64_t downloadKb,
                     std::int64_t uploadKb) {
  Expected e(400, ' ');
  e.At(0, P("Pat Keeper", 25)).At(49, P("SYSOP", 12)).At(61, P(phone, 13)).At(74, P(phone, 13));
  // The braces make a string of exactly three characters from the flag, an N and a blank.
  e.At(87, lastDate).At(93, P(lastTime, 5)).At(98, std::string{expert, 'N', ' '}).At(101, "900901");
  e.At(107, counts).At(115, Q(0));
  e.At(123, P("Hatchgear v2.10", 30)).At(153, P("GT Power door interface", 30));
  // Byte 191 repeats the security level that leads the counts: 0x32 is 50. The NUL beside it is
  // built with an explicit length, since the literal "\0" would convert to an empty string.
  e.At(183, W(0)).At(185, "900901").At(191, "\x32").At(192, std::string(1, '\0'));
  e.At(208, Q(downloadKb)).At(216, Q(uploadKb)).At(224, "N").At(225, std::string(160, '\0'));
  return e;
}

TEST(Pcboard14, RemoteCallerAt14400OnAPortLockedAt19200ByteForByte) {
  const Caller c = RemoteCaller();
  Expected sys(128, ' ');
  sys.At(0, "-1").At(2, " 0").At(4, "-1").At(6, " 0").At(9, "-1").At(11, "YU");
  // The caller's speed and the port's speed stand side by side and may differ: the modem connected
  // at 14400 while the port is locked at 19200.
  sys.At(13, "14400").At(18, "19200").At(23, W(2)).At(25, P("John", 15)).At(40, P("SECRET", 12));
  // The logon time is given in minutes, 13 * 60 + 5 = 785, and again as text at 56. The 45 minutes
  // at 61 are the allowance, while the 40 at 109 are what is left.
  sys.At(52, W(785)).At(54, W(0)).At(56, "13:05").At(61, W(45)).At(63, W(9999));
  sys.At(65, std::string(1, '\0')).At(76, W(0)).At(78, W(0)).At(84, P("JOHN DOE", 25));
  sys.At(109, W(40)).At(111, "\x03").At(112, "00:00").At(117, " 0").At(119, "-1");
  sys.At(121, std::string(4, '\0')).At(125, "2");
  EXPECT_EQ(Sys(c), sys.Bytes());

  // security 50, times on 123, screen length 24, uploads 12, downloads 77
  Expected sysop = SysopRecord("555-123-4567", "911220", "21:30", 'Y',
                               "\x32" + W(123) + "\x18" + W(12) + W(77), 4500, 300);
  Expected caller = sysop;
  caller.At(0, P("JOHN DOE", 25)).At(25, P("Springfield, IL", 24)).At(49, P("SECRET", 12));
  EXPECT_EQ(Users(c), sysop.Bytes() + caller.Bytes());

  EXPECT_EQ(Dat(c), ExpectedDat({"Pat Keeper", "C:\\DOORS\\GAME\\USERS", "2", "19200", "-1", "-1", "0",
                                 "0", "3", "The Hatch BBS"}));
}

TEST(Pcboard14, LocalCallerByteForByte) {
  const Caller c = LocalCaller();
  Expected sys(128, ' ');
  sys.At(0, "-1").At(2, " 0").At(4, "-1").At(6, "-1").At(9, " 0").At(11, "NU");
  // Both speed fields hold the word Local, and nothing is placed at 40, so the empty password
  // stays blank.
  sys.At(13, "Local").At(18, "Local").At(23, W(2)).At(25, P("Pat", 15));
  sys.At(52, W(540)).At(54, W(0)).At(56, "09:00").At(61, W(60)).At(63, W(9999));
  sys.At(65, std::string(1, '\0')).At(76, W(0)).At(78, W(0)).At(84, P("PAT", 25));
  sys.At(109, W(58)).At(111, "\x01").At(112, "00:00").At(117, " 0").At(119, "-1");
  sys.At(121, std::string(4, '\0')).At(125, "1");
  EXPECT_EQ(Sys(c), sys.Bytes());

  // No last-on time is given here, so its five characters are blanks, whereas the missing counts
  // are zero bytes.
  Expected sysop = SysopRecord("555-9876", "910305", "", 'N',
                               "\x32" + W(1) + std::string(1, '\0') + W(0) + W(0), 0, 0);
  Expected caller = sysop;
  caller.At(0, P("PAT", 25)).At(49, P("", 12));  // no city, no password: blanks
  EXPECT_EQ(Users(c), sysop.Bytes() + caller.Bytes());

  EXPECT_EQ(Dat(c), ExpectedDat({"Pat Keeper", "C:\\DOORS\\GAME\\USERS", "1", "0", "0", "0", "-1",
                                 "-1", "1", "The Hatch BBS"}));
}

// Two flags split at 2400 in opposite directions: at 2400 the one in PCBOARD.SYS is " 0" and the
// one in PCBOARD.DAT is "-1", and at 9600 they are "-1" and "0". The opening speed is the locked
// speed when there is one, otherwise the port's, so a local caller on a port locked at 38400 still
// gets 38400.
TEST(Pcboard14, SpeedsAndTheTwoOppositeSpeedTests) {
  struct Case {
    std::uint16_t callerBaud, portBaud, lockBaud;
    const char* callerText;
    const char* portText;
    const char* errorCorrecting;  // PCBOARD.SYS offset 9
    const char* slowLine;         // PCBOARD.DAT line 88
    const char* openingSpeed;     // PCBOARD.DAT line 53
  };
  const Case cases[] = {
      {0, 0, 0, "Local", "Local", " 0", "-1", "0"},
      {0, 0, 38400, "Local", "Local", " 0", "-1", "38400"},
      {300, 300, 0, "300  ", "300  ", " 0", "-1", "300"},
      {2400, 2400, 0, "2400 ", "2400 ", " 0", "-1", "2400"},
      {9600, 9600, 0, "9600 ", "9600 ", "-1", "0", "9600"},
      {14400, 19200, 19200, "14400", "19200", "-1", "0", "19200"},
      {57600, 57600, 0, "57600", "57600", "-1", "0", "57600"},  // unsigned
  };
  for (const auto& k : cases) {
    Caller c = RemoteCaller();
    c.call.callerBaud = k.callerBaud;
    c.call.portBaud = k.portBaud;
    c.settings.lockBaud = k.lockBaud;
    const std::string sys = Sys(c);
    EXPECT_EQ(sys.substr(13, 5), k.callerText) << k.callerBaud;
    EXPECT_EQ(sys.substr(18, 5), k.portText) << k.callerBaud;
    EXPECT_EQ(sys.substr(9, 2), k.errorCorrecting) << k.callerBaud;
    const std::string dat = Dat(c);
    // The speed and lock lines are searched for together with their neighbours, because a bare 0
    // or -1 occurs in many other lines.
    const std::string lines = "\r\nCOM2\r\n" + std::string(k.openingSpeed) + "\r\n" +
                              (k.lockBaud != 0 ? "-1" : "0") + "\r\nATZ\r\n";
    EXPECT_NE(dat.find(lines), std::string::npos) << k.callerBaud;
    EXPECT_NE(dat.find("\r\n-1\r\n-1\r\n" + std::string(k.slowLine) + "\r\n5\r\n0\r\n3\r\n"),
              std::string::npos)
        << k.callerBaud;
  }
}

TEST(Pcboard14, NodeByteAndPortDigit) {
  struct Case {
    const char* nodeText;
    const char* portText;
    char node;
    char port;
  };
  // The node is stored in one byte, so 300 leaves 300 - 256 = 44. Of the port text the first
  // character alone is kept, making 12 a 1, and an empty text becomes 0.
  const Case cases[] = {{"3", "2", 3, '2'}, {"12", "1", 12, '1'}, {"300", "12", 44, '1'}, {"1", "", 1, '0'}};
  for (const auto& k : cases) {
    Caller c = RemoteCaller();
    c.host.nodeText = k.nodeText;
    c.host.portText = k.portText;
    const std::string sys = Sys(c);
    EXPECT_EQ(sys[111], k.node) << k.nodeText;
    EXPECT_EQ(sys[125], k.port) << k.portText;
    // A longer port text must not run on into the two blanks that end the record.
    EXPECT_EQ(sys.substr(126, 2), "  ");
    EXPECT_EQ(sys.substr(112, 5), "00:00");
  }
}

// Year, month and day are picked by position from MM/DD/YY, so 12/31/91 becomes 911231 and the
// result is six characters wide even for an empty date.
TEST(Pcboard14, LastDateIsRearrangedAsYearMonthDay) {
  EXPECT_EQ(hgears::Pcboard14LastDate("12/31/91"), "911231");
  EXPECT_EQ(hgears::Pcboard14LastDate("03/14/92"), "920314");
  EXPECT_EQ(hgears::Pcboard14LastDate("03/14"), "  0314");  // a short date leaves blanks
  EXPECT_EQ(hgears::Pcboard14LastDate(""), "      ");
  Caller c = RemoteCaller();
  c.call.lastOnDate = "12/31/91";
  const std::string users = Users(c);
  EXPECT_EQ(users.substr(87, 6), "911231");
  EXPECT_EQ(users.substr(400 + 87, 6), "911231");
}

TEST(Pcboard14, LongTextsAreCutAndTheNextFieldIsUnchanged) {
  Caller c = RemoteCaller();
  c.call.firstName = "Maximilianus-Alexander";         // 22
  c.call.callerName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0";    // 27
  c.user.password = "ABCDEFGHIJKLMNOPQRSTU";            // fills its 21 characters
  c.user.city = "Llanfairpwllgwyngyllgogerychwyrn";
  const std::string sys = Sys(c);
  // The logon minute follows the password directly at 52, so its two bytes show that neither text
  // ran over.
  EXPECT_EQ(sys.substr(25, 15 + 12 + 2), "Maximilianus-AlABCDEFGHIJKL" + W(785));
  EXPECT_EQ(sys.substr(84, 25 + 2), "ABCDEFGHIJKLMNOPQRSTUVWXY" + W(40));
  const std::string callerRecord = Users(c).substr(400);
  EXPECT_EQ(callerRecord.substr(0, 61 + 13),
            "ABCDEFGHIJKLMNOPQRSTUVWXYLlanfairpwllgwyngyllgogeABCDEFGHIJKL555-123-4567 ");
}

// 300 is 0x12C, and its low byte 0x2C is 44. A screen length of -1 becomes 0xFF in its single
// byte, and -3 minutes become 0xFFFD in two.
TEST(Pcboard14, NumbersKeepTheirLowBitsOrTheirSign) {
  Caller c = RemoteCaller();
  c.settings.standardSecurityLevel = 300;  // a byte field keeps 44
  c.user.screenLength = -1;
  c.user.downloadKb = -2;                  // sign-extended to 64 bits
  c.user.uploadKb = 32767;
  c.call.minutesLeft = -3;
  const std::string users = Users(c);
  EXPECT_EQ(users[107], 44);
  EXPECT_EQ(users[191], 44);
  EXPECT_EQ(users[110], '\xFF');
  // Both 8-byte numbers are compared in one piece, downloads before uploads, which also pins their
  // order.
  EXPECT_EQ(users.substr(208, 16), Q(-2) + Q(32767));
  EXPECT_EQ(Sys(c).substr(109, 2), W(0xFFFD));
}

TEST(Pcboard14, EmptySysopNameAndEmptyDoorDirectory) {
  Caller c = RemoteCaller();
  c.settings.sysopFirstName.clear();
  c.settings.sysopLastName.clear();
  c.doorDirectory.clear();
  c.host.currentDirectory = "C:\\BBS\\";
  EXPECT_EQ(Users(c).substr(0, 25), std::string(25, ' '));
  const std::string dat = Dat(c);
  // The title is 38 characters, and with its line end, the single blank of the empty sysop name
  // and another line end that makes 43.
  EXPECT_EQ(dat.substr(0, 43), "*** PCBoard Version 14.0 data file ***\r\n \r\n");
  EXPECT_NE(dat.find("\r\n\r\nC:\\BBS\\USERS\r\nCALLER\r\n"), std::string::npos);
}

}  // namespace
