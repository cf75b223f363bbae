// Video detection and the retrace wait of direct writes.

#include <gtest/gtest.h>

#include <deque>

#include "platform/pc/video.h"
#include "platform/pc/video_bios_model.h"

namespace platform {
namespace {

// A CGA status port that answers the scripted values in turn, then FFh.
class ScriptedStatusPort : public IoBus {
 public:
  explicit ScriptedStatusPort(std::deque<std::uint8_t> values) : values_(std::move(values)) {}
  std::uint8_t In(std::uint16_t port) override {
    EXPECT_EQ(port, 0x3DA);
    ++reads;
    // FFh has both retrace bits set, so a wait that reads past its script ends and shows up as a
    // wrong count instead of a hang.
    if (values_.empty()) return 0xFF;
    const std::uint8_t value = values_.front();
    values_.pop_front();
    return value;
  }
  void Out(std::uint16_t, std::uint8_t) override { ADD_FAILURE() << "the status port is only read"; }
  int reads = 0;

 private:
  std::deque<std::uint8_t> values_;
};

TEST(RetraceWait, WritesAtTheVerticalRetraceOrTheStartOfAHorizontalOne) {
  struct Case {
    const char* what;
    std::deque<std::uint8_t> status;
    int reads;
  };
  // Bit 0 is the horizontal retrace, bit 3 the vertical one. The first wait lasts while bit 0 is
  // set, and bit 3 ends all waiting; the second lasts until bit 0 is set again and ignores bit 3.
  // So 1, 1, 0 ends the first wait and 0, 0, 1 the second: six reads.
  const Case cases[] = {
      {"vertical retrace at once", {0x08}, 1},
      {"vertical retrace after a horizontal one", {0x01, 0x01, 0x09}, 3},
      {"horizontal retrace running: wait for its end, then the next", {0x01, 0x01, 0x00, 0x00, 0x00, 0x01}, 6},
      {"drawing: wait for the next horizontal retrace", {0x00, 0x00, 0x01}, 3},
      {"a vertical retrace does not end the second wait", {0x00, 0x08, 0x01}, 3},
  };
  for (const Case& c : cases) {
    ScriptedStatusPort port(c.status);
    Display display(VideoState{0xB800, true, false}, &port);
    display.WriteCell(3, 2, Cell{'x', 0x1F});
    EXPECT_EQ(port.reads, c.reads) << c.what;
    EXPECT_EQ(display.Cells().At(3, 2), (Cell{'x', 0x1F})) << c.what;
  }
}

TEST(RetraceWait, NoWaitingWithoutTheFlagAndNoHangOnAStuckPort) {
  ScriptedStatusPort port({});
  Display fast(VideoState{0xB800, false, false}, &port);
  fast.WriteCell(1, 1, Cell{'a', 7});
  EXPECT_EQ(port.reads, 0);

  // A port stuck at 0 never shows a retrace: the cell is written all the same.
  ScriptedStatusPort stuck(std::deque<std::uint8_t>(1 << 17, 0x00));
  Display display(VideoState{0xB800, true, false}, &stuck);
  display.WriteCell(80, 25, Cell{'z', 7});
  EXPECT_EQ(display.Cells().At(80, 25).character, 'z');
  // Shows that the wait was really tried before it was given up. The script holds 131,072 zeros,
  // and FFh would come only after those.
  EXPECT_GT(stuck.reads, 1000);
}

TEST(RetraceWait, CellsOffTheScreenAreNotWritten) {
  Display display;
  display.WriteCell(81, 1, Cell{'x', 7});
  display.WriteCell(1, 26, Cell{'x', 7});
  display.WriteCell(0, 1, Cell{'x', 7});
  // Looks at the whole screen because a bad position could land elsewhere: with plain offset
  // arithmetic, column 81 of row 1 would be column 1 of row 2.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(display.Cells().RowText(row), std::string(80, ' '));
}

// Records the calls, so the order of the adapter tests shows.
class RecordingBios : public VideoBios {
 public:
  explicit RecordingBios(VideoBios& inner) : inner_(inner) {}
  void Int10(Registers& registers) override {
    // AH is noted before the call is passed on, since the adapter puts its answer in the same
    // registers.
    calls.push_back(registers.ax >> 8);
    inner_.Int10(registers);
  }
  std::vector<int> calls;

 private:
  // Only a reference, so the wrapped adapter must outlive the recorder.
  VideoBios& inner_;
};

TEST(DetectVideo, TellsTheAdaptersApart) {
  HostVideoBios vga(false);
  HostVideoBios mono(true);
  EgaVideoBios ega;
  CgaVideoBios cga;
  struct Case {
    const char* what;
    VideoBios& bios;
    VideoState state;
    std::vector<int> calls;
  };
  // The calls show where detection stops: monochrome is settled by the mode call 0Fh alone, and
  // VGA by 1Ch. EGA and CGA both go on to the two 12h calls, and only the CGA, which passes none
  // of the tests, gets the retrace wait.
  const Case cases[] = {
      {"VGA", vga, {0xB800, false, false}, {0x0F, 0x1C}},
      {"monochrome", mono, {0xB000, false, true}, {0x0F}},
      {"EGA", ega, {0xB800, false, false}, {0x0F, 0x1C, 0x12, 0x12}},
      {"CGA", cga, {0xB800, true, false}, {0x0F, 0x1C, 0x12, 0x12}},
  };
  for (const Case& c : cases) {
    RecordingBios bios(c.bios);
    const VideoState state = DetectVideo(bios);
    EXPECT_EQ(state.segment, c.state.segment) << c.what;
    EXPECT_EQ(state.retraceWait, c.state.retraceWait) << c.what;
    EXPECT_EQ(state.monochrome, c.state.monochrome) << c.what;
    EXPECT_EQ(bios.calls, c.calls) << c.what;
  }
}

// An adapter that answers only the video subsystem call (BL = 32h).
class SubsystemOnlyBios : public VideoBios {
 public:
  void Int10(Registers& registers) override {
    // Mode 3, 80 columns: a colour text mode, so detection goes on past the monochrome check.
    if ((registers.ax >> 8) == 0x0F) registers.ax = 0x5003;
    // AL = 12h is the BIOS's sign that it knows the function. Other calls leave the registers as
    // they came, which counts as no support.
    if (registers.ax == 0x1200 && (registers.bx & 0xFF) == 0x32) registers.ax = 0x1212;
  }
};

TEST(DetectVideo, TheSecondTestAloneMeansNoRetraceWaiting) {
  SubsystemOnlyBios bios;
  EXPECT_FALSE(DetectVideo(bios).retraceWait);
}

// The arguments are the values of TERM and NO_COLOR, with null for an unset one. Either is enough
// to turn colours off, and with neither set they stay on.
TEST(VideoBiosModel, NoColoursForADumbTerminalOrNoColor) {
  EXPECT_TRUE(TerminalHasNoColours("dumb", nullptr));
  EXPECT_TRUE(TerminalHasNoColours("xterm", "1"));
  EXPECT_TRUE(TerminalHasNoColours(nullptr, "yes"));
  EXPECT_FALSE(TerminalHasNoColours("xterm-256color", nullptr));
  EXPECT_FALSE(TerminalHasNoColours("xterm", ""));  // an empty NO_COLOR does not count
  EXPECT_FALSE(TerminalHasNoColours(nullptr, nullptr));
}

}  // namespace
}  // namespace platform
