#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "common/text_rules.h"
#include "doorif/caller/user_base.h"
#include "doorif/screen/header_screen.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"
#include "support/board/host_builder.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestRun;
using testing_support::WriteFile;

std::string IndexBytes(std::int32_t n) {
  const auto value = static_cast<std::uint32_t>(n);
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

// A board whose USER.CTL holds the names in order; the caller is JOHN DOE.
void MakeBoard(TestRun& run, const std::vector<std::string>& names, std::string directory = {}) {
  run->host.hostDirectory = run.HostDir();
  run->host.colourHF = 14;
  run->host.colourOF = 3;
  std::vector<hgears::UserRecord> users;
  for (const auto& name : names) users.push_back(board::User(name, "CITY OF " + name));
  board::WriteUserBase(directory.empty() ? run.HostDir() : directory, users);
  run->call.callerName = "John Doe";
  run->call.minutesAllowed = 60;
  run->call.minutesUsed = 5;
  run->call.minutesLeft = 53;
  run->call.logonTime12 = " 2.00 pm";
  run->call.clockTime12 = " 2.05 pm";
}

int Find(TestRun& run) {
  try {
    hgears::FindCaller(run.Run());
    return 0;
  } catch (const platform::RunEnded& end) {
    return end.code;
  }
}

std::string Cells(TestRun& run, int column, int row, std::size_t length) {
  return run.Row(row).substr(static_cast<std::size_t>(column - 1), length);
}

// The text stands on the screen from (column, row) on.
void ExpectAt(TestRun& run, int column, int row, const std::string& text) {
  EXPECT_EQ(Cells(run, column, row, text.size()), text) << "row " << row;
}

TEST(FindCaller, WholeNameWinsAndCompletesTheCall) {
  TestRun run;
  MakeBoard(run, {"MARY SMITH", "BOB", "JOHN DOE JR", "X", "Y", "Z", "JOHN DOE"});
  ASSERT_EQ(Find(run), 0);
  EXPECT_EQ(run->call.recordNumber, 7);  // not JOHN DOE JR's record 3, for all it comes first
  EXPECT_EQ(run->call.callerName, "JOHN DOE");  // the record's spelling
  EXPECT_EQ(run->call.phoneText, "555-123-4567");
  EXPECT_EQ(run->call.lastOnDate, "12/20/91");
  EXPECT_EQ(common::TrimNuls(run->user.city), "CITY OF JOHN DOE");
  EXPECT_EQ(ReadFile(run.HostFile("hgears.ndx")), IndexBytes(7));
  // No index yet: straight to the scan.
  ExpectAt(run, 42, 10, "[Standard indexing, please wait]");
}

// Without a record of the whole name, the first record holding it serves, in
// the order tried: the indexed record, then the file from the start.
TEST(FindCaller, PartOfALongerNameServesOnlyWithoutAWholeOne) {
  struct Case {
    std::vector<std::string> names;
    std::string index;
    std::int32_t record;
    bool quickFound;
  } cases[] = {
      {{"MARY SMITH", "JOHN DOE JR", "BIG JOHN DOE"}, {}, 2, false},
      {{"JOHN DOE JR", "JOHN DOE"}, IndexBytes(2), 2, true},   // whole at once: no scan
      {{"JOHN DOE JR", "JOHN DOE"}, IndexBytes(1), 2, false},  // a part: scan for the whole
      {{"JOHN DOE JR", "BIG JOHN DOE"}, IndexBytes(2), 2, false},  // none whole: the indexed one
      {{"JOHN DOE JR", "BIG JOHN DOE"}, IndexBytes(9), 1, false},
      // A look-alike holds no part of the name, indexed or not.
      {{"JOHN DOEBERMAN", "BIG JOHN DOE"}, {}, 2, false},
      {{"JOHN DOEBERMAN", "BIG JOHN DOE"}, IndexBytes(1), 2, false},
  };
  for (const auto& c : cases) {
    TestRun run;
    MakeBoard(run, c.names);
    if (!c.index.empty()) WriteFile(run.HostFile("hgears.ndx"), c.index);
    ASSERT_EQ(Find(run), 0);
    const std::string name = c.names[static_cast<std::size_t>(c.record - 1)];
    EXPECT_EQ(run->call.recordNumber, c.record) << name;
    EXPECT_EQ(run->call.callerName, name);
    EXPECT_EQ(common::TrimNuls(run->user.city), "CITY OF " + name);
    EXPECT_EQ(ReadFile(run.HostFile("hgears.ndx")), IndexBytes(c.record));
    // Only the record of the whole name hands on its password.
    const bool whole = name == "JOHN DOE";
    EXPECT_EQ(common::TrimNuls(run->user.password), whole ? "SECRET" : "") << name;
    EXPECT_EQ(Cells(run, 38, 12, 33) == "Record found by part of its name:", !whole) << name;
    if (c.quickFound) {
      EXPECT_EQ(Cells(run, 42, 10, 32), std::string(16, ' ') + "[Quick indexing]");
    } else {
      ExpectAt(run, 42, 10, "[Standard indexing, please wait]");
    }
  }
}

// The scan reads blocks of 1 MiB: records are counted on from one block to
// the next, one cut by the end of a block (record 5958) is whole, and a part
// of the name in the first block still loses to the whole name further on.
TEST(FindCaller, ScanCountsRecordsAcrossBlocks) {
  struct Case {
    std::int32_t record;
    std::string name;
  } cases[] = {{5958, "JOHN DOE"}, {7000, "JOHN DOE"}, {6500, "BIG JOHN DOE"}};
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (int n = 1; n <= 7000; ++n) names.push_back("USER " + std::to_string(n));
    if (c.name == "JOHN DOE") names[2] = "JOHN DOE JR";
    names[static_cast<std::size_t>(c.record - 1)] = c.name;
    TestRun run;
    MakeBoard(run, names);
    ASSERT_EQ(Find(run), 0);
    EXPECT_EQ(run->call.recordNumber, c.record);
    EXPECT_EQ(common::TrimNuls(run->user.city), "CITY OF " + c.name);
  }
}

// The quick try found the caller where the index says: the index is not
// replaced with the same number.
TEST(FindCaller, AnIndexThatHoldsTheNumberIsLeftAsItIs) {
  TestRun run;
  MakeBoard(run, {"MARY SMITH", "JOHN DOE"});
  WriteFile(run.HostFile("hgears.ndx"), IndexBytes(2));
  struct stat before {}, after {};
  ASSERT_EQ(::stat(run.HostFile("hgears.ndx").c_str(), &before), 0);
  ASSERT_EQ(Find(run), 0);
  ASSERT_EQ(::stat(run.HostFile("hgears.ndx").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(run.HostFile("hgears.ndx")), IndexBytes(2));
}

TEST(FindCaller, StatusLinesInTheBox) {
  TestRun run;
  MakeBoard(run, {"JOHN DOE"});
  run->settings.capitalize = 1;
  ASSERT_EQ(Find(run), 0);
  ExpectAt(run, 10, 11, "John Doe from CITY OF JOHN DOE");
  EXPECT_EQ(run.Screen().At(10, 11).attribute & 0x0F, 14);
  EXPECT_EQ(run.Screen().At(19, 11).attribute & 0x0F, 3);
  EXPECT_EQ(run.Screen().At(24, 11).attribute & 0x0F, 14);
  ExpectAt(run, 10, 12, "Tel#: 555-123-4567");
  ExpectAt(run, 7, 13, "Last on: 12/20/91");
  ExpectAt(run, 9, 14, "Logon:  2.00 pm \xBF  60 minutes for this call");
  ExpectAt(run, 11, 15, "Now:  2.05 pm \xD9  5 minutes used");
  ExpectAt(run, 28, 16, "53 minutes left after other adjustments");
  EXPECT_EQ(run.Screen().At(16, 14).attribute & 0x0F, 14);  // the value after "Logon: "
  EXPECT_EQ(run.Screen().At(28, 16).attribute & 0x0F, 14);
  EXPECT_EQ(run.Screen().At(31, 16).attribute & 0x0F, 3);
  EXPECT_EQ(run->Console().TextAttribute() & 0x0F, 3);
  EXPECT_EQ(run->call.callerName, "JOHN DOE");  // capitalize upper-cases the record's name
}

TEST(FindCaller, QuickTryAndStaleIndex) {
  struct Case {
    std::string index;
    bool quickFound;
  } cases[] = {
      {IndexBytes(2), true},
      {IndexBytes(1), false},                       // another user sits there now
      {IndexBytes(-3), false},                      // not a record: a failed quick try
      {IndexBytes(99), false},                      // beyond the last record
      {IndexBytes(2) + IndexBytes(2), false},       // 8 bytes: recreated, no quick try
  };
  for (const auto& c : cases) {
    TestRun run;
    MakeBoard(run, {"MARY SMITH", "JOHN DOE"});
    WriteFile(run.HostFile("hgears.ndx"), c.index);
    ASSERT_EQ(Find(run), 0);
    EXPECT_EQ(run->call.recordNumber, 2);
    EXPECT_EQ(ReadFile(run.HostFile("hgears.ndx")), IndexBytes(2));
    if (c.quickFound) {
      EXPECT_EQ(Cells(run, 42, 10, 32), std::string(16, ' ') + "[Quick indexing]");
    } else {
      ExpectAt(run, 42, 10, "[Standard indexing, please wait]");
    }
  }
}

TEST(FindCaller, CallerNotFound) {
  for (const std::string& bytes :
       {std::string(), board::UserBaseBytes({board::User("MARY SMITH")}) + std::string(100, 'J'),
        std::string(170, 'J')}) {
    TestRun run;
    MakeBoard(run, {});
    WriteFile(run.HostFile("USER.CTL"), bytes);
    WriteFile(run.HostFile("hgears.ndx"), IndexBytes(5));
    EXPECT_EQ(Find(run), 1);
    std::string text = run.ConsoleText();
    std::erase(text, '\n');
    EXPECT_NE(text.find("HGEARS: Cannot find 'John Doe' in " + run.HostDir() + "USER.CTL"), std::string::npos);
    ExpectAt(run, 10, 12, "        Exiting with errorlevel 1.");
    EXPECT_EQ(run.Screen().At(10, 11).attribute & 0x0F, 12);
    EXPECT_EQ(ReadFile(run.HostFile("hgears.ndx")), IndexBytes(5));  // left as it was
  }
}

TEST(FindCaller, MissingUserBaseIsTheIoErrorStop) {
  TestRun run;
  MakeBoard(run, {});
  std::filesystem::remove(run.HostFile("USER.CTL"));
  EXPECT_EQ(Find(run), 2);
}

class NetworkMode : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(run.dir / "NET");
    MakeBoard(run, {"MARY SMITH", "JOHN DOE"}, run.dir / "NET/");
    run->host.userBaseDirectory = run.dir / "NET/";
  }
  platform::File HoldLock() {
    platform::File other = run->Files().Open(run.dir / "NET/USER.CTL", platform::OpenMode::kReadWrite);
    EXPECT_EQ(other.TryLock(0, 176), 0);
    return other;
  }
  TestRun run;
};

TEST_F(NetworkMode, UsesTheSharedUserBaseAndReleasesTheLock) {
  ASSERT_EQ(Find(run), 0);
  EXPECT_TRUE(run->networkMode);
  EXPECT_EQ(run->call.recordNumber, 2);
  HoldLock();  // the lookup let go of the first record
  EXPECT_EQ(run.clock.SleptMilliseconds(), 0);
}

TEST_F(NetworkMode, WithoutTheSettingTheHostDirectoryIsUsedUnlocked) {
  run->settings.recognizeNetwork = 0;
  board::WriteUserBase(run.HostDir(), {board::User("JOHN DOE")});
  platform::File held = HoldLock();
  ASSERT_EQ(Find(run), 0);
  EXPECT_FALSE(run->networkMode);
  EXPECT_EQ(run->call.recordNumber, 1);
}

TEST_F(NetworkMode, WithoutAUserBaseDirectoryTheHostDirectoryIsUsedUnlocked) {
  run->host.userBaseDirectory.clear();
  board::WriteUserBase(run.HostDir(), {board::User("JOHN DOE")});
  platform::File held = run->Files().Open(run.HostFile("USER.CTL"), platform::OpenMode::kReadWrite);
  ASSERT_EQ(held.TryLock(0, 176), 0);
  ASSERT_EQ(Find(run), 0);
  EXPECT_FALSE(run->networkMode);
  EXPECT_EQ(run->call.recordNumber, 1);
  EXPECT_EQ(run.clock.SleptMilliseconds(), 0);
}

// The lookups take turns on the first record alone, whichever record they read.
TEST(NetworkLock, OnlyTheFirstRecordIsLocked) {
  struct Case {
    std::uint64_t offset, length;
    int exitCode;
  } cases[] = {
      {176, 176, 0},  // the caller's own record, held by another node: no wait
      {176, 1000, 0},
      {175, 1, 1},    // the last byte of the first record
      {0, 1, 1},
  };
  for (const auto& c : cases) {
    TestRun other;
    std::filesystem::create_directories(other.dir / "NET");
    MakeBoard(other, {"MARY SMITH", "JOHN DOE"}, other.dir / "NET/");
    other->host.userBaseDirectory = other.dir / "NET/";
    platform::File held = other->Files().Open(other.dir / "NET/USER.CTL", platform::OpenMode::kReadWrite);
    ASSERT_EQ(held.TryLock(c.offset, c.length), 0);
    EXPECT_EQ(Find(other), c.exitCode) << c.offset << "+" << c.length;
    if (c.exitCode == 0) {
      EXPECT_EQ(other.clock.SleptMilliseconds(), 0) << c.offset;
    }
  }
}

TEST_F(NetworkMode, ThirtyRefusedAttemptsEndTheRun) {
  platform::File held = HoldLock();
  hgears::DrawHeaderScreen(run.Run());
  EXPECT_EQ(Find(run), 1);
  // 29 waits for the next second between the 30 attempts.
  EXPECT_GE(run.clock.SleptMilliseconds(), 28000);
  EXPECT_LE(run.clock.SleptMilliseconds(), 29000);
  // The refusal starts a line of its own after the caller's name, on the
  // screen below the status screen's rule (row 19), not inside the box.
  EXPECT_NE(run.ConsoleText().find("John Doe\nHGEARS: Unable to lock "), std::string::npos) << run.ConsoleText();
  EXPECT_EQ(run.Row(20).rfind("HGEARS: Unable to lock ", 0), 0u) << run.Row(20);
  EXPECT_EQ(run.Row(12).substr(4, 2), "\xB3 ");
  std::string text = run.ConsoleText();
  std::erase(text, '\n');
  EXPECT_NE(text.find("HGEARS: Unable to lock " + run->host.userBaseDirectory + "user.ctl!"), std::string::npos);
  EXPECT_NE(text.find("HGEARS: Unable to open USER.CTL.  Exiting with errorlevel 1."), std::string::npos);
}

TEST_F(NetworkMode, FrozenClockStillGivesUpInTime) {
  // A clock whose Sleep does not move its seconds: each wait ends after its polls.
  class FrozenClock : public platform::Clock {
   public:
    platform::DateTime Now() override { return {}; }
    void Sleep(std::chrono::milliseconds) override { ++sleeps; }
    int sleeps = 0;
  } frozen;
  hgears::Services services = run->services;
  hgears::Run frozenRun({services.environment, frozen, services.files, services.console, services.keyboard,
                         services.exitHooks});
  frozenRun.host = run->host;
  frozenRun.call = run->call;
  platform::File held = HoldLock();
  EXPECT_FALSE(hgears::OpenUserBase(frozenRun).has_value());
  EXPECT_GT(frozen.sleeps, 29);
  EXPECT_LT(frozen.sleeps, 29 * 30);
}

TEST_F(NetworkMode, WaitsForALockHeldAboutTwoSeconds) {
  platform::SystemClock clock;
  hgears::Services services = run->services;
  hgears::Run realRun({services.environment, clock, services.files, services.console, services.keyboard,
                       services.exitHooks});
  realRun.host = run->host;
  realRun.call = run->call;
  platform::File held = HoldLock();
  std::thread release([&held] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    held.Close();
  });
  const auto start = std::chrono::steady_clock::now();
  hgears::FindCaller(realRun);
  release.join();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
  EXPECT_EQ(realRun.call.recordNumber, 2);
}

}  // namespace
