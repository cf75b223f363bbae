#pragma once
// Mirrors the screen's cells to a terminal: cursor addressing, the 16 PC
// colours and blink through SGR (or, for a monochrome adapter, intensity,
// underline and reverse by the MDA's attribute rules), code page 437 glyphs as
// UTF-8. Only cells that changed since the last call are sent (the first call
// sends them all); afterwards the terminal's cursor stands where the screen's
// is. Nothing is restored at the end: the screen stays on the terminal.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/video.h"

namespace platform {

class TerminalPresenter : public Presenter {
 public:
  TerminalPresenter(OutputStream& terminal, bool monochrome);
  void Present(const Screen& screen) override;
  // Forgets what the terminal shows: the next Present clears it and sends every cell.
  void Invalidate();

  // The SGR sequence that draws cells of the attribute.
  static std::string ColourRendition(std::uint8_t attribute);
  static std::string MonochromeRendition(std::uint8_t attribute);
  // True for the MDA's invisible attributes (black on black).
  static bool MonochromeHidden(std::uint8_t attribute);

 private:
  OutputStream& terminal_;
  bool monochrome_;
  bool first_ = true;
  std::array<Cell, Screen::kColumns * Screen::kRows> shown_{};
  std::optional<std::uint8_t> rendition_;  // the attribute the terminal draws in now
  int shownCursorColumn_ = 0;
  int shownCursorRow_ = 0;
  unsigned giveBacks_;  // the terminal's give-backs to signals seen so far
};

}  // namespace platform
