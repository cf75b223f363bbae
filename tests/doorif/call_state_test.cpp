/*
 * Checks how the one line of GTUSER.BBS and the clock together become the CallState of a run.
 * CallFixture writes the line into the host directory and sets the clock; Build then calls
 * BuildCallState and hands back run->call. A setting under test, such as capitalize, has to be
 * changed between those two steps. Words in the line count from 1: the speed is the fifth, the
 * graphics the sixth, and the limit, the event and the logon time are the eighth to tenth.
 */
#include <gtest/gtest.h>

#include "board/settings_record.h"
#include "doorif/caller/call_state_builder.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"
#include "support/test_run.h"

namespace {

using testing_support::TestRun;
using testing_support::WriteFile;

// A run whose caller file holds `line`, at the clock time given.
struct CallFixture {
  // The body runs after the members are initialised, so run is usable here although it is declared
  // last.
  explicit CallFixture(const std::string& line, int hour = 14, int minute = 10) {
    run->host.hostDirectory = run.HostDir();
    run->settings = hgears::DefaultSettings();
    WriteFile(run.HostFile("GTUSER.BBS"), line);
    run.clock.SetTime(hour, minute);
  }
  // The reference points into the fixture's own run, so the fixture has to outlive it.
  hgears::CallState& Build() {
    hgears::BuildCallState(run.Run());
    return run->call;
  }
  TestRun run;
};

TEST(CallState, WorkedExample) {
  CallFixture fixture("M JOHN DOE PW 2400 ANSI X 60 30 14:00\r\n");
  auto& call = fixture.Build();
  // The event value 30 is below the limit 60, so 30 - 5 = 25 minutes are allowed; 10 are used and
  // 2 more are held back, which leaves 25 - 10 - 2 = 13.
  EXPECT_EQ(call.minutesAllowed, 25);
  EXPECT_EQ(call.minutesLeft, 13);
  EXPECT_EQ(call.minutesUsed, 10);
  EXPECT_EQ(call.logonTime, "14:00");
  EXPECT_EQ(call.logonMinute, 840);
  EXPECT_EQ(call.callerName, "JOHN DOE");
  EXPECT_EQ(call.callerMark, "M");
  EXPECT_EQ(call.callerBaud, 2400);
  EXPECT_EQ(call.portBaud, 2400);
  EXPECT_TRUE(call.ansi);
  EXPECT_EQ(call.ansiColour[1], "\x1b[0;34m");
  EXPECT_EQ(call.ansiColour[15], "\x1b[1;37m");
  EXPECT_EQ(call.logonTime12, " 2.00 pm");
  EXPECT_EQ(call.clockTime12, " 2.10 pm");
  EXPECT_EQ(call.clockTime, " 2:10");
}

// A single number serves as both speeds; with a comma the first is the caller's and the second the
// port's, and a part that is no number gives 0. The graphics word must be ANSI in capitals, or the
// colour texts stay empty.
TEST(CallState, SpeedsAndGraphics) {
  struct Case {
    const char* baud;
    const char* graphics;
    std::uint16_t caller, port;
    bool ansi;
  } cases[] = {
      {"LOCAL", "ANSI", 0, 0, true},    {"local", "ansi", 0, 0, false},
      {"9600,38400", "ANSI", 9600, 38400, true}, {"38400", "NONE", 38400, 38400, false},
      {"57600,x", "ANSI", 57600, 0, true},
  };
  for (const auto& c : cases) {
    CallFixture fixture(std::string("M A B C ") + c.baud + " " + c.graphics + " X 60 90 14:00\r\n");
    auto& call = fixture.Build();
    EXPECT_EQ(call.callerBaud, c.caller) << c.baud;
    EXPECT_EQ(call.portBaud, c.port) << c.baud;
    EXPECT_EQ(call.ansi, c.ansi) << c.graphics;
    EXPECT_EQ(call.ansiColour[7].empty(), !c.ansi);
  }
}

// Speeds are kept whole past 16 bits; a negative number, which is no speed,
// keeps the low 16 bits it always had.
TEST(CallState, SpeedsAboveSixteenBitsStayWhole) {
  // 2147483648, one above the largest signed 32-bit number, gives 0 for both speeds.
  struct Case {
    const char* baud;
    std::uint32_t caller, port;
  } cases[] = {
      {"115200", 115200, 115200}, {"33600,115200", 33600, 115200}, {"230400,65536", 230400, 65536},
      {"65535", 65535, 65535},    {"-1", 65535, 65535},            {"2147483648", 0, 0},
  };
  for (const auto& c : cases) {
    CallFixture fixture(std::string("M A B C ") + c.baud + " ANSI X 60 90 14:00\r\n");
    auto& call = fixture.Build();
    EXPECT_EQ(call.callerBaud, c.caller) << c.baud;
    EXPECT_EQ(call.portBaud, c.port) << c.baud;
  }
}

TEST(CallState, NamesAndFields) {
  {
    // A lone semicolon as the last name means there is none, and callerName then has no blank
    // after SYSOP.
    CallFixture fixture("* SYSOP ; x LOCAL ANSI x 60 90 14:00 extra\r\n");
    auto& call = fixture.Build();
    EXPECT_EQ(call.callerName, "SYSOP");
    EXPECT_EQ(call.lastName, "");
    EXPECT_EQ(call.logonTime, "14:00");  // eleven words: field 10 is the tenth only
  }
  {
    CallFixture fixture("M john doe x 2400 ANSI x 60 90 14:00\r\n");
    fixture.run->settings.capitalize = 1;
    auto& call = fixture.Build();
    EXPECT_EQ(call.callerName, "JOHN DOE");
    EXPECT_EQ(call.firstName, "john");  // the parts keep their case
  }
  {
    // With an empty file both names are empty, and only the blank that joins them is left.
    CallFixture fixture("");
    auto& call = fixture.Build();
    EXPECT_EQ(call.callerName, " ");
    EXPECT_EQ(call.callerBaud, 0);
    EXPECT_EQ(call.callerMark, "");
  }
  {
    // Blanks that end the line stay on field 10: its minute is then 0.
    CallFixture fixture("M A B x 2400 ANSI x 60 90 14:05  \r\n");
    auto& call = fixture.Build();
    EXPECT_EQ(call.logonMinute, 840);
  }
}

TEST(CallState, MinutesRules) {
  // The minutes left are allowed - used, less 2 more when the event is below the limit, but at
  // least 1: the last row has 0 allowed and still 1 left. Across midnight a day is added: 10 -
  // 1430 + 1440 = 20 used.
  struct Case {
    const char* limit;
    const char* event;
    const char* logon;
    int hour, minute;
    std::int16_t allowed, left, used;
  } cases[] = {
      {"60", "60", "14:00", 14, 10, 60, 50, 10},    // equal: no event subtraction
      {"60", "30", "14:00", 14, 22, 25, 1, 22},     // 25-22-2 = 1 -> the minimum, 1
      {"60", "30", "14:00", 14, 21, 25, 2, 21},     // 2 stays 2
      {"60", "90", "23:50", 0, 10, 60, 40, 20},     // a call across midnight
      {"x", "90", "14:00", 14, 0, 0, 1, 0},         // not a number: 0
  };
  for (const auto& c : cases) {
    CallFixture fixture(std::string("M A B x 2400 ANSI x ") + c.limit + " " + c.event + " " +
                            c.logon + "\r\n",
                        c.hour, c.minute);
    auto& call = fixture.Build();
    EXPECT_EQ(call.minutesAllowed, c.allowed) << c.logon << " " << c.limit;
    EXPECT_EQ(call.minutesLeft, c.left) << c.logon << " " << c.limit;
    EXPECT_EQ(call.minutesUsed, c.used) << c.logon << " " << c.limit;
  }
}

TEST(CallState, TimeTexts) {
  // An hour such as 21 loses 12 and shows pm, while hour 24 is taken as 0 and stays 0 in the
  // 12-hour text. One-digit hours are padded with a zero in logonTime and with a blank in the
  // other texts.
  struct Case {
    const char* logon;
    int hour, minute;
    const char *logonTime, *logonTime12, *clockTime12, *clockTime;
  } cases[] = {
      {"9:05", 9, 7, "09:05", " 9.05 am", " 9.07 am", " 9:07"},
      {"24:05", 0, 15, "00:05", " 0.05 am", " 0.15 am", " 0:15"},
      {"12:30", 12, 0, "12:30", "12.30 am", "12.00 am", "12:00"},
      {"21:05", 23, 59, "21:05", " 9.05 pm", "11.59 pm", "11:59"},
  };
  for (const auto& c : cases) {
    CallFixture fixture(std::string("M A B x 2400 ANSI x 60 90 ") + c.logon + "\r\n", c.hour,
                        c.minute);
    auto& call = fixture.Build();
    EXPECT_EQ(call.logonTime, c.logonTime) << c.logon;
    EXPECT_EQ(call.logonTime12, c.logonTime12) << c.logon;
    EXPECT_EQ(call.clockTime12, c.clockTime12) << c.logon;
    EXPECT_EQ(call.clockTime, c.clockTime) << c.logon;
  }
}

TEST(CallState, MissingCallerFileEndsTheRun) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  try {
    // ReadCallerFile leaves by throwing RunEnded, so FAIL is reached only if it returns.
    hgears::ReadCallerFile(run.Run());
    FAIL();
  } catch (const platform::RunEnded& end) {
    EXPECT_EQ(end.code, 1);
  }
  EXPECT_EQ(run.ConsoleText(),
            "Cannot open " + run.HostDir() + "GTUSER.BBS.  Exiting w/errorlevel 1\n");
}

TEST(CallState, AnyBytesInTheCallerFile) {
  // The explicit length of 11 keeps the leading NUL, at which a plain literal would end, and takes
  // in the closing one too.
  CallFixture fixture(std::string(10000, 'Z') + std::string("\0 \xff\r\x1a more", 11));
  auto& call = fixture.Build();
  EXPECT_EQ(call.firstName.size(), 0u);  // the first 255 characters make one word
  EXPECT_EQ(call.callerMark, "Z");
}

}  // namespace
