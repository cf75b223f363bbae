#include "platform/pc/video.h"

namespace platform {

namespace {

constexpr std::uint16_t kCgaStatusPort = 0x3DA;
constexpr std::uint8_t kDisplayEnableOff = 0x01;  // bit 0: horizontal retrace (or vertical)
constexpr std::uint8_t kVerticalRetrace = 0x08;   // bit 3

// A status port that never changes (no adapter answering) must not hang the
// program: after this many reads the cell is written anyway. A real CGA
// toggles bit 0 every scan line, far sooner.
constexpr int kMaxStatusReads = 1 << 16;

std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }

bool VgaAnswers(VideoBios& bios) {
  VideoBios::Registers registers;
  registers.ax = 0x1C00;
  registers.cx = 0x0007;
  bios.Int10(registers);
  return Low(registers.ax) == 0x1C;
}

bool VideoSubsystemAnswers(VideoBios& bios) {
  VideoBios::Registers registers;
  registers.ax = 0x1200;
  registers.bx = 0x0032;
  bios.Int10(registers);
  return Low(registers.ax) == 0x12;
}

bool EgaAnswers(VideoBios& bios) {
  VideoBios::Registers registers;
  registers.ax = 0x1200;
  registers.bx = 0x0010;
  registers.cx = 0xFFFF;
  bios.Int10(registers);
  return registers.cx != 0xFFFF;
}

}  // namespace

VideoState DetectVideo(VideoBios& bios) {
  VideoBios::Registers mode;
  mode.ax = 0x0F00;
  bios.Int10(mode);
  VideoState state;
  if (Low(mode.ax) == 7) {
    state.segment = 0xB000;
    state.monochrome = true;
    state.retraceWait = false;
    return state;
  }
  state.segment = 0xB800;
  state.monochrome = false;
  state.retraceWait = !(VgaAnswers(bios) || VideoSubsystemAnswers(bios) || EgaAnswers(bios));
  return state;
}

Display::Display(VideoState state, IoBus* statusPorts) : state_(state), statusPorts_(statusPorts) {}

void Display::WriteCell(int column, int row, Cell cell) {
  if (column < 1 || column > Screen::kColumns || row < 1 || row > Screen::kRows) return;
  if (state_.retraceWait && statusPorts_ != nullptr) {
    // Writing while the CGA draws makes snow: write in the vertical retrace,
    // or at the start of a horizontal one.
    int reads = 0;
    bool inRetrace = false;
    while (reads < kMaxStatusReads) {
      const std::uint8_t status = statusPorts_->In(kCgaStatusPort);
      ++reads;
      if ((status & kVerticalRetrace) != 0) {
        inRetrace = true;
        break;
      }
      if ((status & kDisplayEnableOff) == 0) break;
    }
    while (!inRetrace && reads < kMaxStatusReads) {
      const std::uint8_t status = statusPorts_->In(kCgaStatusPort);
      ++reads;
      if ((status & kDisplayEnableOff) != 0) inRetrace = true;
    }
  }
  screen_.At(column, row) = cell;
}

void Display::Refresh() {
  if (presenter_ != nullptr) presenter_->Present(screen_);
}

void Display::LeaveScreen() {
  if (presenter_ == nullptr) return;
  presenter_->Present(screen_);
  presenter_->LeaveScreen();
}

}  // namespace platform
