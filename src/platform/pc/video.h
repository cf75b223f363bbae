#pragma once
// The video adapter: which segment text video memory is at, whether cells must
// wait for the retrace (a CGA), and video memory itself with the presenter that
// mirrors it to the host.

#include <cstdint>

#include "platform/pc/io_bus.h"
#include "platform/pc/screen.h"

namespace platform {

// The video BIOS (interrupt 10h). The host's model answers for the terminal:
// mode 7 (monochrome) when it has no colours, else mode 3 with a VGA present.
class VideoBios {
 public:
  struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  };
  virtual ~VideoBios() = default;
  virtual void Int10(Registers& registers) = 0;
};

struct VideoState {
  std::uint16_t segment = 0xB800;  // B000h for mode 7
  bool retraceWait = false;        // a colour mode without EGA or VGA (a CGA)
  bool monochrome = false;
};

// Video detection at program start: the mode query, then the VGA and EGA tests.
VideoState DetectVideo(VideoBios& bios);

// Something that shows the screen to the host (a terminal presenter).
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows the cells that changed since the last call, and the cursor.
  virtual void Present(const Screen& screen) = 0;
  // Leaves the terminal's cursor at the start of a line below every row that
  // shows something, for whatever writes to the terminal next (the shell's
  // prompt). The screen model knows no row below its last.
  virtual void LeaveScreen() {}
};

// Video memory: the screen's cells as the programs write them, directly or
// through the BIOS; direct writes wait for the retrace when the state says so,
// reading the CGA status port 3DAh on `statusPorts`.
class Display {
 public:
  explicit Display(VideoState state = {}, IoBus* statusPorts = nullptr);

  const VideoState& State() const { return state_; }
  Screen& Cells() { return screen_; }
  const Screen& Cells() const { return screen_; }

  void WriteCell(int column, int row, Cell cell);

  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  // Lets the presenter show what changed.
  void Refresh();
  // Shows what changed, then leaves the terminal's cursor below the screen.
  void LeaveScreen();

 private:
  VideoState state_;
  IoBus* statusPorts_;
  Screen screen_;
  Presenter* presenter_ = nullptr;
};

}  // namespace platform
