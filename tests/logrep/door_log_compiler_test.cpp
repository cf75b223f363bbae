#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/door_log_record.h"
#include "logrep/door_log_compiler.h"
#include "logrep/line_breaks.h"
#include "logrep/log_records.h"
#include "logrep/logout_time.h"
#include "platform/host/run_ended.h"
#include "support/temp_dir.h"

namespace hgearlog {
namespace {

// Compiles the bytes fed as one piece.
DoorTable Compile(std::string_view bytes, std::string* fromDate = nullptr) {
  DoorTable table;
  DoorLogCompiler compiler(table);
  compiler.Feed(bytes);
  compiler.Finish();
  if (fromDate != nullptr) *fromDate = compiler.FromDate();
  return table;
}

struct Figures {
  std::int32_t minutes;
  std::uint16_t opens;
  bool operator==(const Figures&) const = default;
  friend void PrintTo(const Figures& f, std::ostream* os) { *os << f.minutes << "/" << f.opens; }
};
Figures Of(const DoorTable& table, int door) { return {table[door].doorMinutes, table[door].doorOpens}; }

// A whole logout record of the door with the minutes (as texts, to allow any).
std::string Logout(const std::string& door, const std::string& minutes) {
  return door + " " + minutes + " 1 1 1991 2 3 4 5 A B M";
}
std::string Logout(int door, int minutes) { return Logout(std::to_string(door), std::to_string(minutes)); }

TEST(DoorLogCompiler, SumsLogoutLinesPerDoorAndSkipsDoorStarts) {
  std::string fromDate;
  const DoorTable table = Compile(
      "I I 3 16 1991 6 14 5 9 JOHN DOE M\r\n"
      "2 10 3 16 1991 6 14 15 9 JOHN DOE M\r\n"
      "I I 3 16 1991 6 15 5 9 JANE ROE M\r\n"
      "2 20 3 16 1991 6 15 25 9 JANE ROE M\r\n"
      "7 50 3 17 1991 0 1 5 9 A B \r\n"
      "2 30 3 18 1991 1 2 5 9 JOHN DOE M\r\n",
      &fromDate);
  EXPECT_EQ(fromDate, "Mar 16, 1991");
  EXPECT_EQ(Of(table, 2), (Figures{60, 3}));
  EXPECT_EQ(Of(table, 7), (Figures{50, 1}));
  EXPECT_EQ(Of(table, 1), (Figures{0, 0}));
}

// A logout record counts when it holds all its numbers (door, minutes,
// month, day, year, day of the week, hour, minute, second); the door and the
// minutes follow the word and integer rules.
TEST(DoorLogCompiler, ALogoutRecordCountsWithAllItsNineNumbers) {
  const std::string rest = " 12 21 1991 6 14 17 40";
  struct Case {
    std::string line;
    int door;
    Figures figures;
  } cases[] = {
      {"3 12" + rest + " JOHN DOE M", 3, {12, 1}},
      {"   3   12   12 21  1991 6 14 17 40", 3, {12, 1}},  // leading and repeated blanks, no name
      {"3 12" + rest + " ", 3, {12, 1}},
      {"3 70000" + rest, 3, {70000 - 65536, 1}},  // taken as a 16-bit unsigned value
      {"3 -1" + rest, 3, {65535, 1}},
      {"$A $10" + rest, 10, {16, 1}},
      {"+4 5" + rest, 4, {5, 1}},
      {"999 1" + rest, 999, {1, 1}},
      {"3 0000000000007" + rest, 3, {7, 1}},
      {"3 12 12 21 1991 6 14 17 0000000000040 X", 3, {12, 1}},
      {"3 12" + rest + std::string(200, ' ') + "JOHN", 3, {12, 1}},
      // Torn by a full disk: short of its numbers, whatever follows the tear.
      {"2 1 12", 2, {0, 0}},
      {"2 12", 2, {0, 0}},
      {"2 125 12 21 1991 6 14 17", 2, {0, 0}},
      {"2 125 12 21 1991 6 14 17 4", 2, {125, 1}},  // its nine numbers all there
      {"3", 3, {0, 0}},
      // A word that is no number by the rule, among the nine.
      {"3 x" + rest, 3, {0, 0}},
      {"3 12 12 21 1991 6 14 17 40x JOHN", 3, {0, 0}},
      {"3 12 12 21 1991 6 14 17\x01 40 JOHN", 3, {0, 0}},
      {"3 99999999999" + rest, 3, {0, 0}},  // too large for the rule
      {"3 12 12 21 1991 6 14 17 4000000000 X", 3, {0, 0}},
      // Only the first 255 characters of a line are looked at.
      {"3 12 12 21 1991 6 14 17" + std::string(240, ' ') + "40", 3, {0, 0}},
  };
  for (const auto& c : cases) {
    const DoorTable table = Compile(c.line + "\r\n");
    EXPECT_EQ(Of(table, c.door), c.figures) << c.line;
  }
}

// A record torn by a full disk and then ended by the next append's line end
// counts for nothing; the records around it count as they are.
TEST(DoorLogCompiler, ATornRecordIsNotCounted) {
  const DoorTable table = Compile("I I 12 21 1991 6 14 5 9 JOHN DOE M\r\n2 1 12\r\n" + Logout(2, 30) +
                                  "\r\n2 12\r\n" + Logout(3, 5) + "\r\n");
  EXPECT_EQ(Of(table, 2), (Figures{30, 1}));
  EXPECT_EQ(Of(table, 3), (Figures{5, 1}));
}

TEST(DoorLogCompiler, LinesOfNoDoorCountForNothing) {
  for (std::string line : {Logout("0", "5"), Logout("1000", "5"), Logout("-3", "5"), Logout("x", "5"),
                           Logout("99999999999", "5"), Logout("i", "5"), std::string("I I 1 1 1991 2 3 4 5 A B M"),
                           std::string("I"), std::string(""), std::string("   "), std::string("I  ")}) {
    const DoorTable table = Compile(line + "\r\n");
    for (int door = 1; door <= kMaxDoors; ++door)
      ASSERT_EQ(Of(table, door), (Figures{0, 0})) << "line '" << line << "' door " << door;
  }
}

TEST(DoorLogCompiler, LineEndsAndTheEndOfTheLog) {
  struct Case {
    std::string bytes;
    Figures door1;
    long long lines;
  } cases[] = {
      {Logout(1, 1) + "\r\n" + Logout(1, 2) + "\n" + Logout(1, 4) + "\r" + Logout(1, 8) + "\r\n", {15, 4}, 4},
      {Logout(1, 1) + "\r\n" + Logout(1, 2), {3, 2}, 2},  // no final line end
      {Logout(1, 1) + "\r\n\r\n\n\r" + Logout(1, 2) + "\r\n", {3, 2}, 5},  // empty lines are lines
      {Logout(1, 1) + "\r\n" + Logout(1, 2) + "\x1a" + Logout(1, 4) + "\r\n", {3, 2}, 2},  // Ctrl-Z ends the log
      {Logout(1, 1) + "\r\n\x1a" + Logout(1, 4) + "\r\n", {1, 1}, 1},
      {"\x1a" + Logout(1, 4) + "\r\n", {0, 0}, 0},
      {"", {0, 0}, 0},
      // A NUL is part of its word: of the name it spoils nothing, of the
      // seconds it makes them no number.
      {Logout(1, 1) + std::string("\0\r\n", 3) + Logout(1, 2) + "\r\n" + std::string("1 4 1 1 1991 2 3 4 5\0 A", 24), {3, 2}, 3},
  };
  for (const auto& c : cases) {
    DoorTable table;
    DoorLogCompiler compiler(table);
    compiler.Feed(c.bytes);
    compiler.Finish();
    EXPECT_EQ(Of(table, 1), c.door1) << testing::PrintToString(c.bytes);
    EXPECT_EQ(compiler.LineCount(), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(DoorLogCompiler, AnySplitIntoPiecesGivesTheSameResult) {
  const std::string log =
      "I I 3 16 1991 6 14 5 9 JOHN DOE M\r\n"
      "2 10 3 16 1991 6 14 15 9\r\n5 7\n" + Logout(9, 3) + "\r"
      "\r\n4 1 1 1 1991 2 3 4 5x\r\n" + std::string(5000, 'A') + " 1 1\r\n" + "6 6 \r\n" +
      Logout(1, 2) + "\x1a" + Logout(3, 3) + "\r\n";
  const DoorTable whole = Compile(log);
  ASSERT_EQ(Of(whole, 2), (Figures{10, 1}));
  ASSERT_EQ(Of(whole, 1), (Figures{2, 1}));
  ASSERT_EQ(Of(whole, 9), (Figures{3, 1}));
  ASSERT_EQ(Of(whole, 6), (Figures{0, 0}));
  for (std::size_t cut = 0; cut <= log.size(); ++cut) {
    DoorTable table;
    DoorLogCompiler compiler(table);
    compiler.Feed(std::string_view(log).substr(0, cut));
    compiler.Feed(std::string_view(log).substr(cut));
    compiler.Finish();
    for (int door : {1, 2, 3, 4, 5, 6, 9})
      ASSERT_EQ(Of(table, door), Of(whole, door)) << "cut at " << cut << " door " << door;
  }
  DoorTable bytewise;
  DoorLogCompiler compiler(bytewise);
  for (char c : log) compiler.Feed(std::string_view(&c, 1));
  compiler.Finish();
  for (int door : {1, 2, 3, 4, 5, 6, 9}) EXPECT_EQ(Of(bytewise, door), Of(whole, door)) << door;
  EXPECT_EQ(compiler.FromDate(), "Mar 16, 1991");
}

TEST(DoorLogCompiler, ALongLineIsLookedAtOnlyAsFarAsItsFirstWords) {
  // A caller name far longer than any line should be, then an endless run of
  // one word: neither stops the lines after them from counting.
  const DoorTable table = Compile(Logout(5, 9) + std::string(100000, 'N') + "\r\n" +
                                  std::string(100000, '7') + "\r\n" + Logout(5, 1) + "\r\n");
  EXPECT_EQ(Of(table, 5), (Figures{10, 2}));
}

TEST(DoorLogCompiler, TotalsStopAtTheLargestTheyHold) {
  std::string log;
  for (int n = 0; n < 32800; ++n) log += Logout(1, 65535) + "\n";
  for (int n = 0; n < 65600; ++n) log += Logout(2, 1) + "\n";
  const DoorTable table = Compile(log);
  EXPECT_EQ(table[1].doorMinutes, 2147483647);
  EXPECT_EQ(table[2].doorMinutes, 65600);
  EXPECT_EQ(table[2].doorOpens, 65535);
}

TEST(DoorLogTally, TotalsStayWholePastTheFoldOfRecentLogouts) {
  // The most minutes a line can give, at one door, more often than the
  // packed recent totals could hold them unfolded; both ways of adding.
  DoorLogTally tally;
  const std::uint64_t logouts = (std::uint64_t{1} << 24) + 4099;  // more than the uses part holds
  for (std::uint64_t n = 0; n < logouts; ++n) tally.AddLogout(3, 65535);
  for (std::uint64_t n = 0; n < logouts; n += 4096) {
    for (int k = 0; k < 4096; ++k) tally.AddRecent(999, 9999);
    tally.Added(4096);
  }
  tally.Fold();
  EXPECT_EQ(tally.minutes[3], logouts * 65535);
  EXPECT_EQ(tally.opens[3], logouts);
  const std::uint64_t windows = (logouts + 4095) / 4096;
  EXPECT_EQ(tally.minutes[999], windows * 4096 * 9999);
  EXPECT_EQ(tally.opens[999], windows * 4096);
}

TEST(FromDateOf, MonthNameDayAndYearCutToTwelve) {
  struct Case {
    std::string line, date;
  } cases[] = {
      {"I I 3 16 1991 6 14 5 9 JOHN DOE M", "Mar 16, 1991"},
      {"3 12 12 21 1991 6 14 17 40 JOHN DOE M", "Dec 21, 1991"},
      {"I I 1 2 1992", "Jan 2, 1992"},
      {"I I 13 2 1992", " 2, 1992"},  // no month 13
      {"I I 0 2 1992", " 2, 1992"},
      {"I I 5 123456 1992", "May 123456, "},
      {"", " , "},
  };
  for (const auto& c : cases) EXPECT_EQ(FromDateOf(c.line), c.date) << c.line;
}

TEST(DoorLogCompiler, AnEmptyLogHasNoStartDate) {
  std::string fromDate = "x";
  Compile("", &fromDate);
  EXPECT_EQ(fromDate, "");
}

TEST(CompileDoorLog, ReadsAFileLargerThanItsBlocks) {
  testing_support::TempDir dir;
  std::string log = "I I 7 4 1990 3 1 2 3 A B M\r\n";
  for (int n = 0; n < 40000; ++n) log += std::to_string(n % 9 + 1) + " 2 7 4 1990 3 1 2 3 A B M\r\n";
  testing_support::WriteFile(dir / "hgeardor.log", log);
  platform::File file = platform::FileSystem({}, dir.Path().string())
                            .Open(dir / "hgeardor.log", platform::OpenMode::kRead);
  DoorTable table;
  table[4].doorMinutes = 123;  // left over from before: compiling starts from 0
  EXPECT_EQ(CompileDoorLog(file, table), "Jul 4, 1990");
  for (int door = 1; door <= 9; ++door) {
    const int uses = 40000 / 9 + (door <= 40000 % 9 ? 1 : 0);
    EXPECT_EQ(Of(table, door), (Figures{2 * uses, static_cast<std::uint16_t>(uses)})) << door;
  }
}

// The totals and date of a log file read the plain way, line by line: a line
// counts when its first nine words are numbers.
struct LineByLine {
  long long minutes[kMaxDoors + 1] = {}, opens[kMaxDoors + 1] = {};
  std::string fromDate;
};
LineByLine ReadLineByLine(const platform::FileSystem& files, const std::string& path) {
  LineByLine expected;
  platform::File file = files.Open(path, platform::OpenMode::kRead);
  platform::LineReader reader(file, kMaxLogLineLength);
  std::string line;
  bool first = true;
  while (reader.Next(line)) {
    if (first) expected.fromDate = FromDateOf(line);
    first = false;
    const auto logout = board::ReadLogoutNumbers(line);
    if (!logout || logout->door < 1 || logout->door > kMaxDoors) continue;
    expected.minutes[logout->door] += logout->minutes;
    ++expected.opens[logout->door];
  }
  return expected;
}

// Every way of reading a log file: the usual blocks, and small ones, so that
// a small log has many block edges (a block of 1000 bytes is no multiple of a
// chunk).
const std::vector<LogReading>& Readings() {
  static const std::vector<LogReading> readings = {{}, {4096}, {1000}, {777}, {100}, {64}};
  return readings;
}

std::string Describe(const LogReading& reading) {
  return "blocks of " + std::to_string(reading.blockSize);
}

// Compiles the log file every way and checks each against the line-by-line
// reading; the totals are small enough for the table's fields.
void ExpectAgreement(const testing_support::TempDir& dir, const std::string& log) {
  testing_support::WriteFile(dir / "hgeardor.log", log);
  const platform::FileSystem files({}, dir.Path().string());
  const LineByLine expected = ReadLineByLine(files, dir / "hgeardor.log");
  for (const LogReading& reading : Readings()) {
    platform::File file = files.Open(dir / "hgeardor.log", platform::OpenMode::kRead);
    DoorTable table;
    ASSERT_EQ(CompileDoorLog(file, table, reading), expected.fromDate) << Describe(reading);
    for (int door = 1; door <= kMaxDoors; ++door) {
      ASSERT_EQ(Of(table, door), (Figures{static_cast<std::int32_t>(expected.minutes[door]),
                                          static_cast<std::uint16_t>(expected.opens[door])}))
          << "door " << door << ", " << Describe(reading);
    }
  }
}

TEST(CompileDoorLog, AgreesWithALineByLineReadingOnAMixedLog) {
  // Usual lines with odd ones among them, every kind of line end, blocks and
  // windows cut anywhere; the totals must equal a plain line-by-line reading.
  std::mt19937 random(11);
  const std::vector<std::string> odd = {
      "   3 12 1 1 1991", "3 12 ", "3", "$1F 7 1 1 1991", "12 65536 1 1 1991", "0012 00045 1 1 1991",
      "1000 9 1 1 1991", "-4 9 1 1 1991", "I", "I  ", "I I", "4 123456 1 1 1991", "44444 1 1 1 1991",
      "5  6 1 1 1991", "", "7 8 " + std::string(5000, 'x'), std::string("9 1\0 1 1", 9),
      "12 34\x01 1 1", "12 34 \x1b", "Ix 5 1 1", "8 9\t1 1", "3 12 12 21 1991 6 14 17", "3 12 12 21 1991 6 14 17 4",
      "3 0000000000007 1 1 1991 2 3 4 5 N", "3  12 1 1  1991 2 3 4 5", "3 12 1 1 1991 2 3 4 5x", "44444 1 1 1 1991 2 3 4 5",
      "12 34 1 1 1991 2 3 4\x01 5", "1 2 3 4 5 6 7 8 12345678901 Q", "1 2 3 4 5 6 7 8 123456789 Q", "-5 2 1 1 1991 2 3 4 5"};
  const std::vector<std::string> ends = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
  std::string log = "I I 2 29 1992 6 14 5 9 JOHN DOE M\r\n";
  while (log.size() < 600000) {
    const int kind = static_cast<int>(random() % 20);
    std::string line;
    if (kind < 9) {
      line = "I I 2 29 1992 6 14 5 9 SUE O'HARA Q";
    } else if (kind < 19) {
      line = std::to_string(random() % 250) + " " + std::to_string(random() % 130) + " 2 29 1992 6 14 5 9 SUE WU ";
    } else {
      line = odd[random() % odd.size()];
    }
    log += line + ends[random() % ends.size()];
  }
  log += Logout(6, 77) + "\x1a" + Logout(6, 1000) + "\r\n";

  testing_support::TempDir dir;
  ExpectAgreement(dir, log);

  // Each way of finding the lines, with the log fed in pieces of a prime size.
  const LineByLine expected = ReadLineByLine(platform::FileSystem({}, dir.Path().string()), dir / "hgeardor.log");
  ASSERT_GT(expected.opens[6], 0);
  for (ChunkScan scan : {ChunkScan::kPortable, ChunkScan::kAvx2, ChunkScan::kAvx512}) {
    if (!ProcessorHas(scan)) continue;
    DoorTable table;
    DoorLogCompiler compiler(table, scan);
    for (std::size_t at = 0; at < log.size(); at += 65521) compiler.Feed(std::string_view(log).substr(at, 65521));
    compiler.Finish();
    EXPECT_EQ(compiler.FromDate(), "Feb 29, 1992");
    for (int door = 1; door <= kMaxDoors; ++door) {
      ASSERT_EQ(Of(table, door), (Figures{static_cast<std::int32_t>(expected.minutes[door]),
                                          static_cast<std::uint16_t>(expected.opens[door])}))
          << "door " << door << " scan " << static_cast<int>(scan);
    }
  }
}

TEST(CompileDoorLog, BlockEdgesOfEveryKindAgreeWithALineByLineReading) {
  // Logs cut by the small blocks of Readings() at awkward places: a CR LF pair
  // across two blocks, a Ctrl-Z in a later block, lines longer than a block
  // and blocks without a line feed, a first line longer than a block, lone
  // CRs only, and a line end as the very last byte.
  std::string usual;
  for (int n = 0; n < 300; ++n)
    usual += "I I 7 4 1990 3 1 2 3 A B M\r\n" + std::to_string(n % 9 + 1) + " 2 7 4 1990 3 1 2 3\r\n";
  std::string crLfAcross(99, 'x');
  for (int n = 0; n < 200; ++n) crLfAcross += "\r\n5 3 1 1 1991 2 3 4 5 " + std::string(static_cast<std::size_t>(n % 37), 'y');
  const std::string cases[] = {
      usual,
      crLfAcross,
      usual + "\x1a" + usual,
      usual.substr(0, 5000) + "\x1a" + usual,
      Logout(4, 6) + std::string(3000, 'L') + "\r\n" + usual + Logout(3, 3) + std::string(9000, 'L') + "\n" + usual,
      "I I 1 2 1993 " + std::string(5000, 'N') + "\r\n" + usual,
      std::string(5000, ' ') + "4 4\r\n" + usual,
      [] {
        std::string crOnly;
        for (int n = 0; n < 2000; ++n)
          crOnly += Logout(n % 7 + 1, n % 50) + "\r";
        return crOnly;
      }(),
      usual + Logout(2, 9),
      usual + "2 9",
      usual + "\r",
      "\n\n" + usual,
  };
  testing_support::TempDir dir;
  for (const std::string& log : cases) {
    SCOPED_TRACE(testing::PrintToString(log.substr(0, 40)));
    ExpectAgreement(dir, log);
  }
}

TEST(CompileDoorLog, ASharedFileIsReadFromWhereItStands) {
  // The reporter opens the log itself, but a file handed over part read is
  // read from there on, the same by every way of reading it.
  testing_support::TempDir dir;
  std::string log = Logout(1, 1) + "\r\n";
  for (int n = 0; n < 5000; ++n) log += Logout(2, 3) + "\r\n";
  testing_support::WriteFile(dir / "hgeardor.log", log);
  const platform::FileSystem files({}, dir.Path().string());
  for (const LogReading& reading : Readings()) {
    platform::File file = files.Open(dir / "hgeardor.log", platform::OpenMode::kRead);
    file.Seek(Logout(1, 1).size() + 2);
    DoorTable table;
    EXPECT_EQ(CompileDoorLog(file, table, reading), "Jan 1, 1991") << Describe(reading);
    EXPECT_EQ(Of(table, 1), (Figures{0, 0})) << Describe(reading);
    EXPECT_EQ(Of(table, 2), (Figures{15000, 5000})) << Describe(reading);
  }
}

TEST(CompileDoorLog, AReadThatFailsStopsTheRun) {
  // A directory in place of the log: every read of it fails, and the run
  // stops with the DOS error of the read.
  testing_support::TempDir dir;
  for (const LogReading reading : {LogReading{1}, LogReading{}}) {
    platform::File log(open(dir.Path().c_str(), O_RDONLY), "C:\\GT\\HGEARDOR.LOG");
    DoorTable table;
    try {
      CompileDoorLog(log, table, reading);
      ADD_FAILURE() << "no failure with " << Describe(reading);
    } catch (const platform::IoFailure& failure) {
      EXPECT_EQ(failure.Message(), "Runtime error 5 at read (C:\\GT\\HGEARDOR.LOG).") << Describe(reading);
    }
  }
}

}  // namespace
}  // namespace hgearlog

namespace hgearlog {
namespace {

// Every record and line a sink is told of, each record as the general rule
// reads its line.
struct RecordsSeen : LogLineSink {
  void Line(std::string_view line) override { Take(line); }
  void Records(const char* at, const FoundRecord* found, std::size_t count) override {
    for (std::size_t k = 0; k < count; ++k) {
      const char* line = at + found[k].offset;
      const std::string_view text(line, static_cast<std::size_t>(FindLineEnd(line, line + kMaxLogLineLength) - line));
      records.push_back({std::string(text), found[k].time, found[k].door, found[k].minutes});
    }
  }
  void Take(std::string_view line) {
    LogoutRecord read;
    if (!ReadLogoutRecord(line, read)) return;
      records.push_back(
        {std::string(line), TimeKeyOf(read.time), read.door, read.minutes});
  }
  struct Seen {
    std::string line;
    std::uint64_t time;
    std::int32_t door;
    std::uint16_t minutes;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> records;
};

// A reader of several logs takes each record's time from the quick
// reading: whatever the lengths of the numbers, blanks, signs and line
// ends, and whatever the way of finding the lines, the records and their
// times are those of the general rule, in the order of the log.
TEST(DoorLogReader, TellsASinkEachRecordWithTheTimeTheGeneralRuleGives) {
  std::mt19937 random(34);
  auto number = [&random](int most) { return std::to_string(random() % static_cast<unsigned>(most)); };
  std::string log = "I I 1 1 1991 2 3 4 5 FIRST M\r\n";
  for (int i = 0; i < 30000; ++i) {
    std::string line;
    switch (random() % 12) {
      case 0: line = "I I " + number(13) + " 1 1991 2 3 4 5 X M"; break;
      case 1: line = "2 1 12"; break;  // torn
      case 2: line = number(20000) + " " + number(100000) + " 3 4 " + number(30000) + " 1 2 3 4 Y"; break;
      case 3: line = "+3 -1 1 1 1991 2 3 4 5 A"; break;
      case 4: line = "$1F 5 12 31 1991 6 23 59 59"; break;
      case 5: line = number(10) + "  " + number(10) + " 1 1 1991 2 3 4 5  B"; break;
      case 6: line = "1 2 3 4 1991 5 6 7 300 X"; break;
      case 7: line = "1 2 03 04 1991 5 06 07 08 123CALLER"; break;
      default:
        line = number(10000) + " " + number(10000) + " " + number(13) + " " + number(32) + " " +
               std::to_string(1980 + random() % 50) + " " + number(7) + " " + number(24) + " " + number(60) + " " +
               number(60) + " CALLER " + number(500) + (random() % 3 ? " M" : "");
        break;
    }
    log += line + (random() % 4 == 0 ? "\n" : "\r\n");
  }
  RecordsSeen expected;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find_first_of("\r\n", at);
    expected.Take(std::string_view(log).substr(at, std::min(end - at, kMaxLogLineLength)));
    at = end + (log.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  ASSERT_GT(expected.records.size(), 20000u);
  for (ChunkScan scan : {ChunkScan::kPortable, ChunkScan::kAvx2, ChunkScan::kAvx512}) {
    if (!ProcessorHas(scan)) continue;
    for (std::size_t piece : {std::size_t{65536}, std::size_t{4099}, std::size_t{301}}) {
      RecordsSeen seen;
      DoorLogReader reader(scan);
      reader.TellLinesTo(&seen);
      for (std::size_t at = 0; at < log.size(); at += piece) reader.Feed(std::string_view(log).substr(at, piece));
      reader.FeedEnd();
      for (std::size_t i = 0; i < std::min(seen.records.size(), expected.records.size()); ++i) {
        const RecordsSeen::Seen& a = seen.records[i];
        const RecordsSeen::Seen& b = expected.records[i];
        ASSERT_TRUE(a == b) << b.line << " scan " << static_cast<int>(scan) << " piece " << piece << ": "
                            << a.line << " door " << a.door << " minutes " << a.minutes << " time " << a.time;
      }
      ASSERT_EQ(seen.records.size(), expected.records.size()) << static_cast<int>(scan) << " " << piece;
    }
  }
}

}  // namespace
}  // namespace hgearlog
