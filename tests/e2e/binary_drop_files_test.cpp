// The binary drop files through the built hgears, from the host's own files:
// the baud field and logon time of GTUSER.BBS, the caller's record in a shared
// USER.CTL, GT.CNF's port, node and user-base directory, and the sysop's
// settings each reach their bytes.
#include <gtest/gtest.h>

#include <string>

#include "door_cycle_support.h"
#include "doorif/binary_drop_fixture.h"

namespace {

using namespace binary_drop_fixture;
using door_cycle::Board;
using door_cycle::Lines;
using testing_support::ReadFile;

// Text longer than the field is cut and shorter text filled: P("JOHN", 15) is JOHN and 11 blanks,
// so the fields after it keep their offsets.
std::string P(std::string_view text, std::size_t width) {  // blank-padded text field
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}
// Adds no filler up to N: S("SECRET") is seven bytes, 0x06 and the text. What follows it in the
// field stays as the Expected image was filled.
std::string S(std::string_view text) {  // a string[N]'s length byte and text
  return static_cast<char>(text.size()) + std::string(text);
}

// JOHN DOE at 14400 on a port at 19200, ANSI, on since 14:00 with 60 minutes;
// the door starts at 14:10:09 on 21 December 1991.
class BinaryDropFiles : public ::testing::Test {
 protected:
  // Board's own constructor has already written a standard GT.CNF, caller file and settings; these
  // calls replace them. NET must exist before WriteUsers writes into it, and since GT gets no
  // USER.CTL, a run that ignored LR would find no caller.
  BinaryDropFiles() {
    std::filesystem::create_directories(board.dir.Path() / "NET");
    const std::string netDir = board.dir / "NET/";
    board.WriteGtCnf({{"LN", "2"}, {"LR", "C:\\NET"}});
    board::CallerLine caller;
    caller.baud = "14400,19200";
    board.WriteCaller(caller);
    board.WriteUsers({board::User("MARY ROE"), board::User("JOHN DOE")}, netDir);
    hgears::SysopSettings settings = hgears::DefaultSettings();
    settings.boardName = "The Hatch BBS";
    settings.sysopFirstName = "Pat";
    settings.sysopLastName = "Keeper";
    settings.alarm = 0;
    settings.lockBaud = 19200;
    settings.hayes9600 = 1;
    board.WriteSettings(settings);
  }

  // Returns the door directory with its closing "/", ready for a file name. A function with a
  // result cannot use ASSERT, hence EXPECT. The path goes in as lower case, while PCBOARD.DAT is
  // expected to show it in capitals.
  std::string Start(const std::string& doorType) {
    const auto result = board.Hgears({doorType, "c:\\doors\\game"}, "1991-12-21 14:10:09");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return board.doorDir;
  }

  Board board;
};

TEST_F(BinaryDropFiles, Pcboard14) {
  const std::string door = Start("14");

  // The image starts as 128 blanks and At lays fields over it, so a byte that no At covers must be
  // a blank in the file too.
  Expected sys(128, ' ');
  // The logon time appears twice, as minutes since midnight (14 * 60 = 840) and as the text 14:00.
  // The fields from offset 9 to 65 adjoin, so a width changed in one shifts those behind it.
  sys.At(0, "-1 0-1 0").At(9, "-1YU1440019200").At(23, W(2)).At(25, P("JOHN", 15));
  sys.At(40, P("SECRET", 12)).At(52, W(840) + W(0) + "14:00" + W(60) + W(9999)).At(65, std::string(1, '\0'));
  // "\x03" is a literal of its own because a hex escape takes in all hex digits that follow, and
  // the text after it begins with 00.
  sys.At(76, W(0) + W(0)).At(84, P("JOHN DOE", 25)).At(109, W(50)).At(111, "\x03" "00:00 0-1");
  sys.At(121, std::string(4, '\0')).At(125, "2");
  EXPECT_EQ(ReadFile(door + "PCBOARD.SYS"), sys.Bytes());

  Expected sysop(400, ' ');
  sysop.At(0, P("Pat Keeper", 25)).At(49, P("SYSOP", 12)).At(61, P("555-123-4567", 13) + P("555-123-4567", 13));
  // The byte \x32 is 50 and \x18 is 24, numbers that the PCBoard 12 record holds as two-byte
  // words.
  sysop.At(87, "91122021:30NN").At(101, "900901\x32").At(108, W(42) + "\x18" + W(7) + W(31) + Q(0));
  sysop.At(123, P("Hatchgear v2.10", 30) + P("GT Power door interface", 30) + W(0) + "900901\x32");
  sysop.At(192, std::string(1, '\0')).At(208, Q(900) + Q(120) + "N" + std::string(160, '\0'));
  // The second record differs from the first in its first 61 bytes alone: name 25, city 24,
  // password 12. The counts and dates in the sysop's record are therefore the caller's own.
  Expected caller = sysop;
  caller.At(0, P("JOHN DOE", 25) + P("ANYTOWN, USA", 24) + P("SECRET", 12));
  EXPECT_EQ(ReadFile(door + "USERS"), sysop.Bytes() + caller.Bytes());

  const auto dat = Lines(ReadFile(door + "PCBOARD.DAT"));
  // Stops the test on a short file, since the indexes below would read past the vector. They count
  // from zero: dat[1] is the second line.
  ASSERT_EQ(dat.size(), 152u);
  EXPECT_EQ(dat[1], "Pat Keeper");
  EXPECT_EQ(dat[28], "C:\\DOORS\\GAME\\USERS");
  EXPECT_EQ(dat[51] + dat[52] + dat[53], "COM219200-1");  // port, opening speed, locked
  EXPECT_EQ(dat[57], "-1");                               // hayes9600
  EXPECT_EQ(dat[87] + "|" + dat[89] + "|" + dat[90], "0|-1|3");  // fast line, shared base, node
  EXPECT_EQ(dat[93], "The Hatch BBS");
}

TEST_F(BinaryDropFiles, Pcboard12) {
  const std::string door = Start("12");

  Expected sys(128, ' ');
  // The speed field is four characters wide here, so 14400 appears as its first four digits.
  sys.At(0, "-1 0-1 0").At(10, "1440").At(14, P("JOHN DOE", 27)).At(41, P("JOHN", 15));
  sys.At(56, "-1").At(58, P("SECRET", 12)).At(70, W(2));
  // Microsoft's binary single format: the last byte is the exponent plus 128, and the top mantissa
  // bit is implied. 0x90 gives 2^16, and 44 E0 with that bit restored is 0xC4E0, or 50400. The 60
  // minutes below are held as 3600 seconds.
  sys.At(72, Bytes({0x00, 0xE0, 0x44, 0x90}));  // 14:00 is 50400 seconds
  sys.At(76, Bytes({0x00, 0x00, 0x61, 0x8C}));  // 60 minutes
  sys.At(80, Bytes({0x00, 0x41, 0x47, 0x90}));  // 14:10:09 is 51009
  sys.At(84, "14:00").At(89, std::string(22, '\0')).At(111, Q(9999) + W(0)).At(125, "-1U");
  EXPECT_EQ(ReadFile(door + "PCBOARD.SYS"), sys.Bytes());

  Expected sysop(256, ' ');
  sysop.At(0, P("Pat Keeper", 25) + P("Home Sweet Home", 24) + P("SYSOP", 12));
  // The last call date has slashes in this version's record, where the PCBoard 14 one packs it as
  // 911220.
  sysop.At(61, P("555-123-4567", 13) + P("555-123-4567", 13) + "12/20/9121:30NN1000000001N900901");
  sysop.At(119, W(50) + W(42) + W(24) + std::string(20, '\0') + W(7) + W(31) + W(0) + "N900901" + W(1));
  sysop.At(160, "100000000" + Q(9999) + P("Hatchgear v2.10", 30) + P("GT Power door interface", 30));
  Expected caller = sysop;
  caller.At(0, P("JOHN DOE", 25) + P("ANYTOWN, USA", 24) + P("SECRET", 12));
  EXPECT_EQ(ReadFile(door + "USERS"), sysop.Bytes() + caller.Bytes());

  const auto dat = Lines(ReadFile(door + "PCBOARD.DAT"));
  ASSERT_EQ(dat.size(), 136u);
  EXPECT_EQ(dat[1], "Pat Keeper");
  EXPECT_EQ(dat[21], "C:\\DOORS\\GAME\\USERS");
  EXPECT_EQ(dat[43] + dat[44] + dat[45], "COM219200-1");
  EXPECT_EQ(dat[95] + "|" + dat[96], "-1|3");
  EXPECT_EQ(dat[109], "The Hatch BBS");
}

TEST_F(BinaryDropFiles, Exitinfo) {
  const std::string door = Start("RA");

  // Filled with zeros, not blanks, so the unused tail of each string field must be zero as well.
  Expected e(1493, '\0');
  e.At(0, W(14400) + L(1000) + S("unknown")).At(170, S("12/21/91"));
  // The 24 words end at offset 226 and the seven after them at 240, right before the name at 241.
  for (int hour = 0; hour < 24; ++hour) e.At(179 + 2 * hour, W(5));
  for (int day = 0; day < 7; ++day) e.At(227 + 2 * day, W(5));
  e.At(241, S("JOHN DOE")).At(277, S("ANYTOWN, USA")).At(303, S("SECRET"));
  e.At(319, S("555-123-4567")).At(332, S("555-123-4567")).At(345, S("21:30")).At(351, S("12/20/91"));
  // 120 stands before 900 here; in the PCBoard 14 USERS record the two come in the other order.
  e.At(360, "\x0E").At(373, W(50) + W(42) + W(7) + W(31) + W(120) + W(900)).At(389, W(24));
  e.At(394, W(1)).At(399, "\x02" + S(" 2:10")).At(409, S("12/21/91"));
  // The logon time is text at 420 and, behind W(50), seconds since midnight: 14 * 3600 = 50400.
  e.At(420, S("14:00")).At(426, S("12/21/91")).At(435, W(50) + L(50400)).At(445, W(1)).At(451, W(9999));
  e.At(453, S(" 2:10")).At(459, S("SECRET")).At(929, S("JOHN DOE"));
  e.At(965, S("Hatchgear v2.10 door interface for GT Power")).At(1046, S("01/15/91"));
  e.At(1080, S("01/01/70")).At(1089, S("01/01/70")).At(1098, "\x50").At(1182, "\x01");
  EXPECT_EQ(ReadFile(door + "EXITINFO.BBS"), e.Bytes());
}

}  // namespace
