#pragma once
// The console text layer: cursor, text colour, writing with line ends and
// scrolling, clearing the screen, line input. It writes the cells of the
// Display, through the "BIOS" path or directly (both give the same screen).
//
// Where its lines go besides the screen depends on standard output:
// - a terminal that shows the screen: a presenter mirrors the cells (colours,
//   code page 437 glyphs);
// - otherwise (not a terminal; TERM dumb or empty; a window smaller than
//   80 x 25): the transcript, every console line as plain text, one line per
//   console line, and direct-video drawings are left out.
// Glyphs are written in the reader's character set (glyph_output.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/glyph_output.h"
#include "platform/pc/keyboard.h"
#include "platform/host/screen_window.h"
#include "platform/pc/video.h"

namespace platform {

// Standard output of the process, or a string in tests.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual bool IsTerminal() const = 0;
  virtual void Write(std::string_view bytes) = 0;
};

class Console {
 public:
  // The transcript is written when `output` is no terminal.
  Console(Display& display, OutputStream& output, Charset charset = Charset::kUtf8);
  ~Console();

  // Ordinary output through the BIOS video services (true) or straight into
  // video memory (false).
  void SetBiosOutput(bool bios);

  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;

  // Colours as the PC console takes them: TextColor 0 to 15, plus 128 for
  // blink; TextBackground 0 to 7.
  void TextColor(int colour);
  void TextBackground(int colour);
  std::uint8_t TextAttribute() const { return attribute_; }
  void SetTextAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  // Writes code page 437 text at the cursor. CR, LF, BS and BEL act as on the
  // PC console; every other byte is drawn as its glyph.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void ClearScreen();

  // Reads a line with echo and backspace, up to Enter (not included). nullopt
  // when the input ends before Enter.
  std::optional<std::string> ReadLine(Keyboard& keyboard, std::size_t maxLength = 255);

  // Text the program sends to standard output on purpose (the local echo of
  // the caller banner): a small ANSI interpreter draws it into the cells at the
  // cursor, with colours of its own (the console's TextAttribute stays); when
  // the transcript is written it gets the text as drawn, like the console's
  // own lines (sequences interpreted, glyphs in the reader's character set).
  void WriteStandardOutput(std::string_view bytes);

  // A line of the transcript alone, never drawn on the screen (the line that
  // heads a run's log); nothing when the transcript is not written. Its bytes
  // are code page 437, shown as glyphs like every other line.
  void WriteTranscriptLine(std::string_view text);

  // Ends a pending transcript line and lets the presenter catch up. Every
  // operation above also refreshes.
  void Flush();
  // The end of a run's output: Flush, and on a drawn screen the terminal's
  // cursor goes to the start of a line below every row that shows something,
  // so that what comes next (the shell's prompt) never covers the screen.
  void Finish();

  // Where a message goes that has no place of its own on the screen (one
  // that ends a run): the cursor to column 1 of the row below the last row
  // that shows something, the screen scrolling up when that is row 25. The
  // cursor stays where it is when it stands there already. A line the cursor
  // is in the middle of ends in the transcript as a line end would end it.
  void StartLineBelowScreen();

  Display& GetDisplay() { return display_; }
  bool OutputIsTerminal() const;
  // Whether the console lines go to standard output as the transcript (the
  // screen is not drawn there).
  bool Transcribes() const { return transcribing_; }
  // The transcript on or off; off, nothing is written besides what a
  // presenter shows. A pending line is ended first.
  void SetTranscript(bool on);

  // The terminal window the screen is drawn in; null when there is none
  // (not a terminal, or one that cannot show the screen). While it shows a
  // notice in place of the screen, line input takes no keys.
  ScreenWindow* Window() const { return window_; }
  void SetWindow(ScreenWindow* window) { window_ = window; }

  // Where a fatal message is copied when the transcript is written: standard
  // error, unless it is the same file, pipe or terminal (null: nowhere).
  void SetErrorStream(OutputStream* errors) { errors_ = errors; }
  // What the console writes from here to the end of the run is the message of
  // a fatal condition or a runtime error: in the transcript its lines also go to
  // the error stream, so a sysop who sends standard output to a log still
  // sees why the run stopped.
  void MarkFatalMessage();

 private:
  struct Impl;
  Display& display_;
  OutputStream& output_;
  OutputStream* errors_ = nullptr;
  ScreenWindow* window_ = nullptr;
  std::uint8_t attribute_ = 7;
  bool bios_ = false;
  bool transcribing_;
  std::unique_ptr<Impl> impl_;
};

// The local console of a process: standard output, the video model answering
// for the terminal (TERM=dumb or NO_COLOR: monochrome), the display, the
// presenter when the terminal shows the screen, and the console on top. The
// screen is drawn when standard output is a terminal that can place the
// cursor (TERM set and not "dumb") in a window of 80 x 25 or more (or of a
// size it does not tell); otherwise the console writes the transcript.
class LocalConsole {
 public:
  // For the process: standard output is fd 1.
  static std::unique_ptr<LocalConsole> ForProcess();
  // For tests: output collected in a string, never a terminal.
  static std::unique_ptr<LocalConsole> ForTest(Charset charset = Charset::kUtf8);
  virtual ~LocalConsole() = default;

  virtual Console& GetConsole() = 0;
  virtual Display& GetDisplay() = 0;
  // What went to standard output (tests only; empty for the process).
  virtual std::string Output() const = 0;
  // Draws the whole screen on the terminal again, after it showed other things
  // (the shell, while the process was stopped) or its window changed size;
  // while the screen is held (ScreenWindow), whether the screen or the notice
  // is drawn follows the window's size. Nothing off a terminal.
  virtual void Redraw() = 0;
};

}  // namespace platform
