#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <random>
#include <string>
#include <vector>

#include "logrep/door_log_compiler.h"
#include "logrep/log_records.h"
#include "logrep/merged_logs.h"
#include "support/gzipped.h"
#include "support/temp_dir.h"

namespace hgearlog {
namespace {

using testing_support::Gzipped;
using testing_support::WriteFile;

class MergedLogs : public ::testing::Test {
 protected:
  // The logs' bytes, each written to a file of its own and merged.
  LogFigures Merge(const std::vector<std::string>& logs, std::size_t blockSize = 256 * 1024) {
    std::vector<LogSource> sources;
    for (std::size_t i = 0; i < logs.size(); ++i) {
      const std::string path = dir / ("log" + std::to_string(i));
      WriteFile(path, logs[i]);
      sources.emplace_back(files.Open(path, platform::OpenMode::kRead));
    }
    return MergeDoorLogs(sources, blockSize);
  }
  // The files Merge wrote, opened again.
  std::vector<LogSource> Reopened(std::size_t count) {
    std::vector<LogSource> sources;
    for (std::size_t i = 0; i < count; ++i)
      sources.emplace_back(files.Open(dir / ("log" + std::to_string(i)), platform::OpenMode::kRead));
    return sources;
  }
  testing_support::TempDir dir;
  platform::FileSystem files{platform::DriveMap{}, dir.Path().string()};
};

// One log read by the merge gives the quick reading's figures, whatever the
// bytes and the block edges: both readings follow the same rules of lines,
// words and numbers.
TEST_F(MergedLogs, OneLogGivesWhatTheQuickReadingGives) {
  const std::vector<std::string> pieces = {
      "I I 3 16 1991 6 14 5 9 JOHN DOE M", "2 10 3 16 1991 6 14 15 9 JOHN DOE M", "1 120 3 16 1991 6 17 0 0 J",
      "$1F 5 1 1 1991 2 3 4 5 A", "+3 -1 1 1 1991 2 3 4 5 A", "3 70000 1 1 1991 2 3 4 5 A", "2 1 12",
      "0 40 3 20 1991 3 13 0 0 X", "1000 4 3 20 1991 3 13 0 0 X", "  4  9  3 20 1991 3 13 0 0", "I",
      "Ix 3 1 1 1991 2 3 4 5", std::string(300, 'x'), "5 6 7 8 9 10 11 12 13" + std::string(400, ' ') + "Z",
      "", "7 1 1 1 1991 2 3 4 x5", "12345 1 1 1 1991 2 3 4 5 A"};
  const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\n", "\n\r"};
  std::mt19937 random(30);
  for (int round = 0; round < 300; ++round) {
    std::string log;
    const int lines = static_cast<int>(random() % 40);
    for (int i = 0; i < lines; ++i) log += pieces[random() % pieces.size()] + ends[random() % ends.size()];
    if (random() % 10 == 0) log += "\x1a" + pieces[1] + "\r\n";  // past the log's end
    if (random() % 4 == 0 && !log.empty()) log.pop_back();       // a last line without its end
    DoorTable quick;
    DoorLogCompiler compiler(quick);
    compiler.Feed(log);
    compiler.Finish();

    const LogFigures merged = Merge({log}, 1 + random() % 64);
    DoorTable table;
    PutIntoTable(merged, table);
    ASSERT_EQ(merged.fromDate, compiler.FromDate()) << round;
    ASSERT_EQ(merged.lineCount, compiler.LineCount()) << round;
    for (int door = 1; door <= kMaxDoors; ++door) {
      ASSERT_EQ(table[door].doorMinutes, quick[door].doorMinutes) << round << " door " << door;
      ASSERT_EQ(table[door].doorOpens, quick[door].doorOpens) << round << " door " << door;
    }
  }
}

TEST_F(MergedLogs, ARecordThatTwoLogsHoldCountsOnce) {
  const std::string a1 = "1 10 3 16 1991 6 14 15 9 JOHN DOE M\r\n", a2 = "2 20 3 17 1991 0 9 0 0 JANE M\r\n",
                    a3 = "2 30 3 18 1991 1 9 0 0 JANE M\r\n";
  // Another node's logout in the same second, of the same door and minutes
  // but another caller: a session of its own.
  const std::string b2 = "2 20 3 17 1991 0 9 0 0 BOB M\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> logs;
    std::uint64_t door1Minutes, door2Minutes, door2Opens;
    long long repeated;
  } cases[] = {
      {"a copy of the log's start", {a1 + a2 + a3, a1 + a2}, 10, 50, 2, 2},
      {"the same log twice", {a1 + a2 + a3, a1 + a2 + a3}, 10, 50, 2, 3},
      {"rotated, no record in both", {a1, a2 + a3}, 10, 50, 2, 0},
      {"a copy overlapping rotated logs", {a1 + a2, a3, a2 + a3}, 10, 50, 2, 2},
      {"two nodes in the same second", {a1 + a2, b2}, 10, 40, 2, 0},
      // A log that holds a record twice keeps both; a copy adds nothing.
      {"twice in one log", {a2 + a2, a2}, 0, 40, 2, 1},
  };
  for (const Case& c : cases) {
    // The merge record by record, and the readings side by side for the
    // page and for the bulletins.
    const LogFigures merged = Merge(c.logs);
    std::vector<LogSource> again = Reopened(c.logs.size()), more = Reopened(c.logs.size());
    for (const LogFigures& figures : {merged, ReadDoorLogFigures(again), ReadDoorLogTotals(more)}) {
      EXPECT_EQ(figures.minutes[1], c.door1Minutes) << c.what;
      EXPECT_EQ(figures.minutes[2], c.door2Minutes) << c.what;
      EXPECT_EQ(figures.opens[2], c.door2Opens) << c.what;
      EXPECT_EQ(figures.repeated, c.repeated) << c.what;
    }
  }
}

TEST_F(MergedLogs, TheStartIsTheEarliestFirstLineAndDaysAddUp) {
  const LogFigures figures = Merge({"2 20 3 17 1991 0 9 0 0 JANE M\r\n2 5 3 17 1991 0 23 0 0 JANE M\r\n",
                                    "garbage first line\r\n1 7 3 18 1991 1 9 0 0 BOB M\r\n",
                                    "I I 3 16 1991 6 14 5 9 JOHN DOE M\r\n1 3 3 16 1991 6 15 5 9 JOHN DOE M\r\n"});
  EXPECT_EQ(figures.fromDate, "Mar 16, 1991");
  EXPECT_EQ(figures.fromYear * 10000 + figures.fromMonth * 100 + figures.fromDay, 19910316);
  ASSERT_EQ(figures.days.size(), 3u);
  EXPECT_EQ(figures.days.at(19910316).minutes, 3);
  EXPECT_EQ(figures.days.at(19910317).minutes, 25);
  EXPECT_EQ(figures.days.at(19910317).sessions, 2);
  EXPECT_EQ(figures.days.at(19910318).minutes, 7);
  EXPECT_EQ(figures.lineCount, 6);
}

// What the logs count for, record by record in no order: each line that is
// a logout record counts as often as the log that holds it most often.
LogFigures CountedOnceByLine(std::vector<LogSource>& logs) {
  std::map<std::string, std::vector<int>> held;  // per line, how often each log holds it
  for (std::size_t i = 0; i < logs.size(); ++i) {
    LogLineReader reader(logs[i], 64);
    std::string_view line;
    LogoutRecord record;
    while (reader.Next(line)) {
      if (!ReadLogoutRecord(line, record)) continue;
      std::vector<int>& counts = held[std::string(line)];
      counts.resize(logs.size());
      ++counts[i];
    }
  }
  LogFigures figures;
  for (const auto& [line, counts] : held) {
    LogoutRecord record;
    ReadLogoutRecord(line, record);
    const int most = *std::max_element(counts.begin(), counts.end());
    int all = 0;
    for (int n : counts) all += n;
    figures.repeated += all - most;
    if (record.door < 1 || record.door > kMaxDoors) continue;
    figures.opens[static_cast<std::size_t>(record.door)] += static_cast<std::uint64_t>(most);
    figures.minutes[static_cast<std::size_t>(record.door)] += static_cast<std::uint64_t>(most) * record.minutes;
  }
  return figures;
}

// The quick reading of each log, with only the logs whose times meet merged
// again, gives the totals of the merge of them all: rotated logs, copies,
// nodes in the same seconds, logs without a span, in time order each.
TEST_F(MergedLogs, TheTotalsReadQuicklyAreThoseOfTheMerge) {
  std::mt19937 random(31);
  auto record = [&random](int second) {
    const int minute = second / 60 % 60, hour = second / 3600 % 24, day = 1 + second / 86400 % 28;
    return std::to_string(1 + random() % 9) + " " + std::to_string(1 + random() % 50) + " 3 " +
           std::to_string(day) + " 1991 2 " + std::to_string(hour) + " " + std::to_string(minute) + " " +
           std::to_string(second % 60) + " CALLER " + std::to_string(random() % 3) + " M\r\n";
  };
  for (int round = 0; round < 500; ++round) {
    // One board's records in time order, dealt out into logs.
    std::vector<std::string> records;
    int second = static_cast<int>(random() % 1000);
    const int count = static_cast<int>(random() % 30);
    for (int i = 0; i < count; ++i) {
      second += static_cast<int>(random() % 3);  // the same second now and then
      std::string line = random() % 5 == 0 ? "I I 3 1 1991 2 0 0 " + std::to_string(second % 60) + " X M\r\n"
                                           : record(second);
      if (random() % 15 == 0) line = "torn 2 1\r\n";
      records.push_back(line);
    }
    std::vector<std::string> logs(1 + random() % 4);
    const int dealing = static_cast<int>(random() % 3);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::size_t log = dealing == 0 ? random() % logs.size()                              // nodes
                              : dealing == 1 ? i * logs.size() / std::max<std::size_t>(records.size(), 1)  // rotated
                                             : 0;
      logs[log] += records[i];
      // Now and then the same record in another log too, where it lies in time.
      if (random() % 20 == 0 && logs.size() > 1) logs[(log + 1) % logs.size()] += records[i];
    }
    if (random() % 2 == 0) logs.push_back(logs[random() % logs.size()].substr(0, random() % 200));  // a copy, cut anywhere
    if (random() % 6 == 0) {  // a first line, no record, of a time later than the records
      std::string& log = logs[random() % logs.size()];
      log.insert(0, "X Y 3 28 1991 2 23 59 " + std::to_string(random() % 60) + " NOTE\r\n");
    }
    if (random() % 8 == 0) logs.back() += "\x1a";
    if (random() % 8 == 0) {  // a Ctrl-Z inside a log, later records after it
      std::string& log = logs[random() % logs.size()];
      log.insert(random() % (log.size() + 1), "\x1a" + record(second + 5));
    }
    const std::size_t block = 1 + random() % 300;
    const LogFigures merged = Merge(logs, block);
    std::vector<LogSource> sources;
    for (std::size_t i = 0; i < logs.size(); ++i)
      sources.emplace_back(files.Open(dir / ("log" + std::to_string(i)), platform::OpenMode::kRead));
    const LogFigures quick = ReadDoorLogTotals(sources, block);
    ASSERT_EQ(quick.minutes, merged.minutes) << round;
    ASSERT_EQ(quick.opens, merged.opens) << round;
    ASSERT_EQ(quick.fromDate, merged.fromDate) << round;
    ASSERT_EQ(quick.lineCount, merged.lineCount) << round;
    ASSERT_EQ(quick.repeated, merged.repeated) << round;
  }
}

// The logs read side by side give every figure of the merge (days, the start
// date, records counted once) whatever their order: nodes' logs meeting in
// the same seconds, rotated logs, copies, a record in two nodes' logs, a
// clock set back, times outside the usual ranges, a Ctrl-Z; now and then
// enough records that the times passed are forgotten many times over.
TEST_F(MergedLogs, TheFiguresReadSideBySideAreThoseOfTheMerge) {
  std::mt19937 random(32);
  auto record = [&random](int second, int callers) {
    const int minute = second / 60 % 60, hour = second / 3600 % 24, day = 1 + second / 86400 % 28;
    return std::to_string(random() % 11) + " " + std::to_string(1 + random() % 50) + " 3 " + std::to_string(day) +
           " 1991 2 " + std::to_string(hour) + " " + std::to_string(minute) + " " + std::to_string(second % 60) +
           " CALLER " + std::to_string(random() % callers) + (random() % 2 ? " M\r\n" : "\n");
  };
  for (int round = 0; round < 400; ++round) {
    const bool many = round % 40 == 0;
    const int count = many ? 30000 : static_cast<int>(random() % 40);
    const int callers = 1 + static_cast<int>(random() % 5);
    std::vector<std::string> logs(1 + random() % 4);
    int second = static_cast<int>(random() % 100000);
    const int dealing = static_cast<int>(random() % 3);
    for (int i = 0; i < count; ++i) {
      second += static_cast<int>(random() % (many ? 40 : 3));
      std::string line = record(second, callers);
      switch (random() % 40) {
        case 0: line = "I I 3 1 1991 2 0 0 1 X M\r\n"; break;
        case 1: line = "torn 2 1\r\n"; break;
        case 2: if (!many) second -= 3600; break;                           // a clock set back
        case 3: if (!many) line = "1 2 3 4 1991 5 6 7 300 X\r\n"; break;  // outside the usual ranges
        default: break;
      }
      const std::size_t log = dealing == 0   ? random() % logs.size()
                              : dealing == 1 ? static_cast<std::size_t>(i) * logs.size() / static_cast<std::size_t>(count)
                                             : 0;
      logs[log] += line;
      if (random() % 30 == 0 && logs.size() > 1) logs[(log + 1) % logs.size()] += line;
    }
    if (random() % 3 == 0) {  // a copy, cut anywhere
      const std::string& copied = logs[random() % logs.size()];
      logs.push_back(copied.substr(0, random() % (copied.size() + 1)));
    }
    if (random() % 6 == 0)  // a first line, no record, of a time later than the records
      logs[random() % logs.size()].insert(0, "X Y 3 28 1991 2 23 59 " + std::to_string(random() % 60) + " NOTE\r\n");
    if (many) {  // one record of the middle of a long log, in a log of its own
      const std::size_t from = logs[0].find('\n', logs[0].size() / 2) + 1;
      logs.push_back(logs[0].substr(from, logs[0].find('\n', from) + 1 - from));
    }
    if (random() % 8 == 0) logs[random() % logs.size()] += "\x1a" + record(second + 5, callers);
    const std::size_t block = many ? 512 + random() % 4096 : 1 + random() % 300;
    const LogFigures merged = Merge(logs, block);
    std::vector<LogSource> sources = Reopened(logs.size());
    const LogFigures read = ReadDoorLogFigures(sources, block);
    std::vector<LogSource> again = Reopened(logs.size());
    const LogFigures byLine = CountedOnceByLine(again);
    ASSERT_EQ(merged.minutes, byLine.minutes) << round;
    ASSERT_EQ(merged.opens, byLine.opens) << round;
    ASSERT_EQ(merged.repeated, byLine.repeated) << round;
    ASSERT_EQ(read.minutes, merged.minutes) << round;
    ASSERT_EQ(read.opens, merged.opens) << round;
    ASSERT_EQ(read.lineCount, merged.lineCount) << round;
    ASSERT_EQ(read.repeated, merged.repeated) << round;
    ASSERT_EQ(read.fromDate, merged.fromDate) << round;
    ASSERT_EQ(read.fromYear * 10000 + read.fromMonth * 100 + read.fromDay,
              merged.fromYear * 10000 + merged.fromMonth * 100 + merged.fromDay)
        << round;
    ASSERT_EQ(read.days.size(), merged.days.size()) << round;
    for (const auto& [day, figures] : merged.days) {
      ASSERT_EQ(read.days.at(day).minutes, figures.minutes) << round << " day " << day;
      ASSERT_EQ(read.days.at(day).sessions, figures.sessions) << round << " day " << day;
    }
  }
}

// A log whose last lines lie past a Ctrl-Z tells no span by its ends: a
// record that another log holds too still counts once.
TEST_F(MergedLogs, ACtrlZInsideALogLeavesNoRecordCountedTwice) {
  std::string kept;
  for (int second = 0; second < 10; ++second) kept += "1 10 3 16 1991 6 14 0 " + std::to_string(second) + " JOHN M\r\n";
  kept += "2 20 3 16 1991 6 14 20 0 JANE M\r\n";
  std::string pastTheEnd;
  while (pastTheEnd.size() < 4000) pastTheEnd += "3 5 3 16 1991 6 14 10 0 OLD LINE M\r\n";
  const std::vector<std::string> logs = {kept + "\x1a" + pastTheEnd, "2 20 3 16 1991 6 14 20 0 JANE M\r\n"};
  for (std::size_t i = 0; i < logs.size(); ++i) WriteFile(dir / ("log" + std::to_string(i)), logs[i]);
  std::vector<LogSource> sources = Reopened(logs.size());
  const LogFigures figures = ReadDoorLogFigures(sources, 64);
  EXPECT_EQ(figures.opens[2], 1u);
  EXPECT_EQ(figures.opens[3], 0u);
  EXPECT_EQ(figures.repeated, 1);
  EXPECT_EQ(figures.days.at(19910316).sessions, 11);
}

// A log whose first line, no record, gives a later time than its records
// tells no span by that line (found by fuzz_merged_logs): for the page and
// for the bulletins alike, a record another log holds too counts once.
TEST_F(MergedLogs, AFirstLineLaterThanTheRecordsLeavesNoRecordCountedTwice) {
  const std::string record = "1 10 3 16 1991 6 15 6 19 JO\r\n";
  const std::vector<std::string> logs = {"X Y 3 16 1991 6 15 6 50 A NOTE\r\n" + record, "X Y 3 15 1991 5 1 0 0\r\n" + record};
  for (std::size_t i = 0; i < logs.size(); ++i) WriteFile(dir / ("log" + std::to_string(i)), logs[i]);
  for (const bool withDays : {true, false}) {
    std::vector<LogSource> sources = Reopened(logs.size());
    const LogFigures figures = withDays ? ReadDoorLogFigures(sources, 16) : ReadDoorLogTotals(sources, 16);
    EXPECT_EQ(figures.opens[1], 1u) << withDays;
    EXPECT_EQ(figures.repeated, 1) << withDays;
    EXPECT_EQ(figures.fromDate, "Mar 15, 1991") << withDays;
  }
}

// A log whose clock was set back in its middle: a record of the stretch
// after the set-back that another log holds too counts once, whether the
// other log's times meet the first stretch's or lie before all of them,
// and a record no other log holds always counts.
TEST_F(MergedLogs, AClockSetBackInALogLeavesEveryRecordCountedOnce) {
  auto at = [](int hour, int minute, int door, const char* caller) {
    return std::to_string(door) + " 5 3 16 1991 6 " + std::to_string(hour) + " " + std::to_string(minute) + " 0 " +
           caller + " M\r\n";
  };
  struct Case {
    const char* what;
    std::vector<std::string> logs;
    std::uint64_t opens;  // of doors 1 to 4
    long long repeated;
  } cases[] = {
      {"the copy meets the first stretch",
       {at(10, 0, 1, "A") + at(11, 0, 2, "B") + at(10, 30, 3, "C") + at(12, 0, 4, "D"), at(10, 30, 3, "C") + at(12, 0, 4, "D")},
       4, 2},
      {"the copy lies before the log's first record",
       {at(10, 0, 1, "A") + at(12, 0, 2, "B") + at(8, 0, 3, "C") + at(8, 30, 4, "D") + at(13, 0, 1, "E"),
        at(8, 0, 3, "C") + at(8, 30, 4, "D")},
       5, 2},
      {"another node's record of the same time is its own",
       {at(10, 0, 1, "A") + at(11, 0, 2, "B") + at(10, 30, 3, "C"), at(10, 30, 3, "X")}, 4, 0},
      {"set back twice, both logs",
       {at(9, 0, 1, "A") + at(8, 0, 2, "B") + at(7, 0, 3, "C") + at(9, 30, 4, "D"),
        at(8, 0, 2, "B") + at(6, 0, 1, "F") + at(7, 0, 3, "C")},
       5, 2},
  };
  for (const Case& c : cases) {
    // The log set back also gzip-compressed, whose stretches are inflated anew.
    for (const bool compressed : {false, true}) {
      std::vector<std::string> logs = c.logs;
      if (compressed) logs[0] = Gzipped(logs[0]);
      const LogFigures merged = Merge(logs, 16);
      std::vector<LogSource> again = Reopened(logs.size()), more = Reopened(logs.size());
      for (const LogFigures& figures : {merged, ReadDoorLogFigures(again, 16), ReadDoorLogTotals(more, 16)}) {
        EXPECT_EQ(figures.opens[1] + figures.opens[2] + figures.opens[3] + figures.opens[4], c.opens)
            << c.what << compressed;
        EXPECT_EQ(figures.repeated, c.repeated) << c.what << compressed;
        EXPECT_EQ(figures.lineCount, merged.lineCount) << c.what << compressed;
      }
    }
  }
}

// Rotated logs long enough for the quick reading's windows, each read alone
// for the bulletins and the page: a record the middle log's clock put into
// another log's span counts once exactly when that log holds it too, and
// lines the quick reading leaves to the general rule (torn, a time outside
// the usual ranges, a long door number) count where they lie.
TEST_F(MergedLogs, RotatedLogsReadAloneKeepEveryRecordCountedOnce) {
  auto record = [](int second, int door, const std::string& caller) {
    const int minute = second / 60 % 60, hour = second / 3600 % 24, day = 1 + second / 86400 % 28;
    return std::to_string(door) + " 7 3 " + std::to_string(day) + " 1991 2 " + std::to_string(hour) + " " +
           std::to_string(minute) + " " + std::to_string(second % 60) + " " + caller + " M\r\n";
  };
  // Three months of one node, a record every 20 seconds, now and then a
  // line of another kind.
  auto month = [&record](int from, int records) {
    std::vector<std::string> lines;
    for (int i = 0; i < records; ++i) {
      const int second = from + 20 * i;
      lines.push_back(i % 997 == 500   ? "torn 2 1\r\n"
                      : i % 1409 == 700 ? "1 2 3 4 1991 5 6 7 300 X" + std::to_string(second) + "\r\n"
                      : i % 1733 == 900 ? record(second, 12345, "LONG")
                                        : record(second, 1 + i % 9, "C" + std::to_string(i)));
    }
    return lines;
  };
  const std::vector<std::string> first = month(0, 8000), middle = month(200000, 8000), last = month(400000, 8000);
  // The middle log with a line put among its own.
  auto middleWith = [&middle](std::size_t at, const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < middle.size(); ++i) text += (i == at ? line : "") + middle[i];
    return text;
  };
  struct Case {
    const char* what;
    std::string middleLog;
    long long repeated;
  } cases[] = {
      {"in order", middleWith(middle.size(), ""), 0},
      {"set back into the first log, a record of it copied", middleWith(4000, first[4000]), 1},
      {"set back into the first log, a record of the same time its own",
       middleWith(4000, record(4000 * 20, 1, "SOMEONE ELSE")), 0},
      {"set back beside a torn line, a record of the first log copied", middleWith(3491, first[100]), 1},
      {"set back within its own span", middleWith(4000, record(200000 + 60, 2, "EARLY")), 0},
      {"set back into the last log, a record of it copied", middleWith(3000, last[7000]), 1},
  };
  for (const Case& c : cases) {
    const auto joined = [](const std::vector<std::string>& lines) {
      std::string text;
      for (const std::string& line : lines) text += line;
      return text;
    };
    const std::vector<std::string> logs = {joined(first), c.middleLog, joined(last)};
    const LogFigures merged = Merge(logs);
    std::vector<LogSource> byLineSources = Reopened(logs.size()), totalsSources = Reopened(logs.size()),
                           figuresSources = Reopened(logs.size());
    const LogFigures byLine = CountedOnceByLine(byLineSources);
    EXPECT_EQ(merged.opens, byLine.opens) << c.what;
    EXPECT_EQ(merged.repeated, c.repeated) << c.what;
    for (const LogFigures& read : {ReadDoorLogTotals(totalsSources), ReadDoorLogFigures(figuresSources)}) {
      EXPECT_EQ(read.minutes, merged.minutes) << c.what;
      EXPECT_EQ(read.opens, merged.opens) << c.what;
      EXPECT_EQ(read.repeated, c.repeated) << c.what;
      EXPECT_EQ(read.lineCount, merged.lineCount) << c.what;
    }
  }
}

// A clock stuck at one second on two nodes: every record has the same time,
// door and minutes, and each caller's counts once however many there are.
TEST_F(MergedLogs, AClockStuckAtOneSecondCountsEachRecord) {
  std::vector<std::string> logs(2);
  for (int caller = 0; caller < 40000; ++caller)
    logs[static_cast<std::size_t>(caller % 2)] += "1 5 1 1 1980 2 0 0 0 CALLER " + std::to_string(caller) + " M\r\n";
  logs[1] += "1 5 1 1 1980 2 0 0 0 CALLER 0 M\r\n";  // one copied from the other node
  for (std::size_t i = 0; i < logs.size(); ++i) WriteFile(dir / ("log" + std::to_string(i)), logs[i]);
  std::vector<LogSource> sources = Reopened(logs.size()), more = Reopened(logs.size());
  for (const LogFigures& figures : {ReadDoorLogTotals(sources), ReadDoorLogFigures(more)}) {
    EXPECT_EQ(figures.opens[1], 40000u);
    EXPECT_EQ(figures.minutes[1], 200000u);
    EXPECT_EQ(figures.repeated, 1);
  }
}

// A record read in a block, where the bytes after the line can be read,
// has the numbers it has on its own: numbers of every length, blanks,
// signs, line ends and the next line's bytes just after it.
TEST(LogoutRecordInBlock, ReadsAsTheLineAlone) {
  std::mt19937 random(33);
  const std::vector<std::string> words = {"0", "7", "12", "99", "123", "1991", "20250", "007", "123456789",
                                          "9999999999", "-3", "+4", "$1F", "x", "I", ""};
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) {
      line += random() % 4 == 0 ? words[random() % words.size()] : std::to_string(random() % (i == 4 ? 3000 : 70));
      line += random() % 15 == 0 ? "  " : " ";
    }
    if (random() % 3 == 0) line += "CALLER NAME";
    if (random() % 5 == 0 && !line.empty()) line.pop_back();
    const std::string block = line + (random() % 2 ? "\r\n" : "\x1a") + "5 6 7 8 9 1 2 3 4 " + std::string(300, ' ');
    LogoutRecord alone, inBlock;
    const bool isRecord = ReadLogoutRecord(line, alone);
    ASSERT_EQ(ReadLogoutRecordInBlock(std::string_view(block.data(), line.size()), inBlock), isRecord) << line;
    if (!isRecord) continue;
    ASSERT_EQ(inBlock.door, alone.door) << line;
    ASSERT_EQ(inBlock.minutes, alone.minutes) << line;
    ASSERT_TRUE(inBlock.time.Fields() == alone.time.Fields()) << line;
    ASSERT_EQ(inBlock.time.packed, alone.time.packed) << line;
  }
}

TEST_F(MergedLogs, CompressedLogsReadAsTheirTextAndDamagedOnesSayWhich) {
  const std::string log = "I I 3 16 1991 6 14 5 9 JOHN DOE M\r\n1 3 3 16 1991 6 15 5 9 JOHN DOE M\r\n";
  const std::string more = "1 4 3 17 1991 6 15 5 9 JOHN DOE M\r\n";
  // Two members, as `cat a.gz b.gz` leaves them.
  const LogFigures figures = Merge({Gzipped(log) + Gzipped(more)}, 5);
  EXPECT_EQ(figures.minutes[1], 7u);
  EXPECT_EQ(figures.fromDate, "Mar 16, 1991");

  const std::string whole = Gzipped(log + more);
  for (const std::string& damaged : {whole.substr(0, whole.size() - 5), whole + "junk", [&] {
         std::string bytes = whole;
         bytes[bytes.size() / 2] ^= 0x55;
         return bytes;
       }()}) {
    EXPECT_THROW(Merge({damaged}), DamagedLog);
  }
}

}  // namespace
}  // namespace hgearlog
