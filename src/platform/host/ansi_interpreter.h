#pragma once
// A small ANSI interpreter for text sent to standard output on purpose (the
// caller banner's local echo): it draws the text into the screen's cells at the
// cursor, as the PC's console driver with ANSI support would.
//
// Understood: SGR 0 1 5 7 22 25 27 30-37 39 40-47 49; cursor moves A B C D H f;
// erase J and K; CR, LF and BS. Every other escape sequence is dropped whole,
// BEL draws nothing, and every other byte is drawn as its glyph. The colour
// state starts at light grey on black and is kept between calls, as is a
// sequence cut between two calls.
//
// Given a transcript (the screen is not drawn on standard output), the interpreter
// tells it what it draws and where lines end, so the transcript holds the text
// as a reader of the screen sees it: sequences interpreted, never passed on.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/pc/screen.h"

namespace platform {

class Transcript;

class AnsiInterpreter {
 public:
  void Feed(std::string_view bytes, Screen& screen, Transcript* transcript = nullptr);

  // The attribute text is drawn in now.
  std::uint8_t Attribute() const;

 private:
  enum class State { kText, kEscape, kSequence };
  static constexpr std::size_t kMaxParameters = 16;
  static constexpr int kMaxParameterValue = 9999;

  void Text(std::uint8_t byte, Screen& screen, Transcript* transcript);
  void Execute(std::uint8_t final, Screen& screen, Transcript* transcript);
  void SelectGraphicRendition();
  void Erase(std::uint8_t final, Screen& screen) const;
  int Parameter(std::size_t index, int fallback) const;

  State state_ = State::kText;
  std::array<int, kMaxParameters> parameters_{};
  std::size_t parameterCount_ = 0;
  bool privateSequence_ = false;  // parameter bytes other than digits and ';'

  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool blink_ = false;
  bool reverse_ = false;
};

}  // namespace platform
