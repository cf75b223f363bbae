// Mouse reports as menu codes, and the mouse on a real pseudo-terminal.

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/mouse.h"

namespace {

using platform::MouseCodes;
using platform::MouseReport;
using Action = MouseReport::Action;

MouseReport At(int column, int row, Action action = Action::kMotion, int button = -1) {
  MouseReport report;
  report.column = column;
  report.row = row;
  report.action = action;
  report.button = button;
  return report;
}

int Code(MouseCodes& codes, const MouseReport& report, int milliseconds = 1000) {
  static int elapsed = 0;  // each report comes a second after the one before unless told
  elapsed += milliseconds;
  auto code = codes.Feed(report, MouseCodes::Time{} + std::chrono::milliseconds(elapsed));
  return code ? *code : -1;
}

TEST(MouseCodes, MovementFromTheParkingCell) {
  struct Case {
    int column, row, code;
  } cases[] = {{39, 12, -1},  {41, 14, -1},  {39, 15, 129}, {39, 11, 128}, {42, 12, 131},
               {38, 12, 130}, {38, 11, 128}, {50, 20, 129}, {42, 11, 128}, {38, 14, 130}};
  for (const auto& c : cases) {
    MouseCodes codes;
    Code(codes, At(39, 12));
    codes.Park();
    EXPECT_EQ(Code(codes, At(c.column, c.row)), c.code) << c.column << "," << c.row;
  }
}

TEST(MouseCodes, ParkingTakesThePointersCellAtEachCall) {
  MouseCodes codes;
  EXPECT_EQ(Code(codes, At(10, 5)), -1);  // the first report is where the pointer is
  EXPECT_EQ(Code(codes, At(10, 4)), 128);
  codes.Park();                            // parked at (10, 4) now
  EXPECT_EQ(Code(codes, At(10, 5)), -1);
  EXPECT_EQ(Code(codes, At(10, 7)), 129);
}

TEST(MouseCodes, ButtonsAloneGiveTheirCodesBothTogetherNone) {
  MouseCodes codes;
  Code(codes, At(5, 5));
  codes.Park();
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0)), 133);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 2)), -1);  // both held
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 0)), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 2)), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 2)), 132);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, -1)), -1);  // an old-style release lets go of all
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 1)), -1);      // the middle button has no code
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 1)), -1);
  EXPECT_EQ(Code(codes, At(9, 5, Action::kPress, 0)), 131);     // a movement replaces the button
}

TEST(MouseCodes, ADoubleClickIsOnePress) {
  MouseCodes codes;
  Code(codes, At(5, 5));
  codes.Park();
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0)), 133);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 0), 50), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 50), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 0), 50), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 2), 10), 132);  // another button is no repeat
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 2), 10), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 10), 133);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kRelease, 0), 10), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 250), 133);
  // Clicks 150 ms apart: each keeps the button quiet until a pause of 200 ms.
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 150), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 150), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 150), -1);
  EXPECT_EQ(Code(codes, At(5, 5, Action::kPress, 0), 210), 133);
}

TEST(Mouse, OnATerminalReportsAreTurnedOnAndOffAndBecomeCodes) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  platform::ExitHooks hooks;
  platform::TerminalKeyboard keyboard(hooks, slave);
  auto read = [&] {
    char buffer[256];
    ssize_t got = ::read(output[0], buffer, sizeof buffer);
    return std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
  };
  {
    platform::Mouse mouse(keyboard, output[1], hooks);
    mouse.ReportsOn();
    EXPECT_EQ(read(), "\x1b[?1000h\x1b[?1003h\x1b[?1006h");
    const std::string typed = "\x1b[<35;40;13M\x1b[<35;40;16M\x1b[<0;40;16Mz";
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    auto first = mouse.ReadKeyOrCode();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, 129);  // three rows down from the first report
    mouse.Park();
    auto second = mouse.ReadKeyOrCode();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code, 133);
    auto third = mouse.ReadKeyOrCode();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->key, 'z');
    hooks.RunAll();  // every end of the run turns the reports off
    EXPECT_EQ(read(), "\x1b[?1006l\x1b[?1003l\x1b[?1000l");
    mouse.ReportsOn();
    read();
  }
  EXPECT_EQ(read(), "\x1b[?1006l\x1b[?1003l\x1b[?1000l");  // and so does the end of the mouse
  close(output[0]);
  close(output[1]);
  close(master);
  close(slave);
}

TEST(Mouse, PresentOnlyForXtermCompatibleTerminals) {
  for (const char* term : {"xterm", "xterm-256color", "screen", "tmux-256color", "rxvt-unicode", "st"})
    EXPECT_TRUE(platform::IsXtermCompatible(term)) << term;
  for (const char* term : {"dumb", "linux", "vt100", "", "stx"})
    EXPECT_FALSE(platform::IsXtermCompatible(term)) << term;
}

}  // namespace
