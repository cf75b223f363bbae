#pragma once
// The console text layer: cursor, text colour, writing with line ends and
// scrolling, clearing the screen, line input. It writes the cells of the
// Display, through the "BIOS" path or directly (both give the same screen).
//
// Where its lines go besides the screen depends on standard output:
// - a terminal: a presenter mirrors the cells (colours, code page 437 glyphs);
// - not a terminal: every console line is written as plain UTF-8 text, one line
//   per console line, and direct-video drawings are left out.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/video.h"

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
  Console(Display& display, OutputStream& output);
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
  // standard output is not a terminal the transcript gets the text as drawn,
  // like the console's own lines (sequences interpreted, glyphs as UTF-8).
  void WriteStandardOutput(std::string_view bytes);

  // Ends a pending transcript line and lets the presenter catch up. Called at
  // the end of a run; every operation above also refreshes.
  void Flush();

  Display& GetDisplay() { return display_; }
  bool OutputIsTerminal() const;

  // Where a fatal message is copied when standard output is not a terminal:
  // standard error, unless it is the same file or pipe (null: nowhere).
  void SetErrorStream(OutputStream* errors) { errors_ = errors; }
  // What the console writes from here to the end of the run is the message of
  // a fatal condition or a runtime error: off a terminal its lines also go to
  // the error stream, so a sysop who sends standard output to a log still
  // sees why the run stopped.
  void MarkFatalMessage();

 private:
  struct Impl;
  Display& display_;
  OutputStream& output_;
  OutputStream* errors_ = nullptr;
  std::uint8_t attribute_ = 7;
  bool bios_ = false;
  std::unique_ptr<Impl> impl_;
};

// The local console of a process: standard output, the video model answering
// for the terminal (TERM=dumb or NO_COLOR: monochrome), the display, the
// presenter when standard output is a terminal, and the console on top.
class LocalConsole {
 public:
  // For the process: standard output is fd 1.
  static std::unique_ptr<LocalConsole> ForProcess();
  // For tests: output collected in a string, never a terminal.
  static std::unique_ptr<LocalConsole> ForTest();
  virtual ~LocalConsole() = default;

  virtual Console& GetConsole() = 0;
  virtual Display& GetDisplay() = 0;
  // What went to standard output (tests only; empty for the process).
  virtual std::string Output() const = 0;
  // Draws the whole screen on the terminal again, after it showed other things
  // (the shell, while the process was stopped). Nothing off a terminal.
  virtual void Redraw() = 0;
};

}  // namespace platform
