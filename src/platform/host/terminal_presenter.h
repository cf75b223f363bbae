#pragma once
// Mirrors the screen's cells to a terminal: cursor addressing, the 16 PC
// colours and blink through SGR (or, for a monochrome adapter, intensity,
// underline and reverse by the MDA's attribute rules), code page 437 glyphs in
// the terminal's character set. Only cells that changed since the last call
// are sent (the first call sends them all); afterwards the terminal's cursor
// stands where the screen's is. Nothing is restored at the end: the screen
// stays on the terminal, with the cursor on a line below it.

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/host/console.h"
#include "platform/host/glyph_output.h"
#include "platform/pc/video.h"

namespace platform {

class TerminalPresenter : public Presenter {
 public:
  TerminalPresenter(OutputStream& terminal, bool monochrome, Charset charset = Charset::kUtf8);
  void Present(const Screen& screen) override;
  // The cursor to the start of the row below the last one that shows
  // something; below row 25 a line end makes that row (the terminal scrolls
  // when it has no more). Nothing when the cursor stands at the start of such
  // a row already. The cursor stays there while no cell changes.
  void LeaveScreen() override;
  // The bytes that take the terminal's cursor below the screen as it was last
  // sent, for a signal that ends or stops the process: async-signal-safe.
  std::size_t LeaveScreenBytes(char (&bytes)[16]) const;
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
  Charset charset_;
  bool first_ = true;
  bool leftScreen_ = false;  // the cursor was left below the screen
  Screen shown_;  // what the terminal shows
  std::optional<std::uint8_t> rendition_;  // the attribute the terminal draws in now
  int shownCursorColumn_ = 0;
  int shownCursorRow_ = 0;
  unsigned giveBacks_;  // the terminal's give-backs to signals seen so far
  // The lowest row sent that shows something (0: none); a signal handler reads it.
  volatile std::sig_atomic_t lastShownRow_ = 0;
};

}  // namespace platform
