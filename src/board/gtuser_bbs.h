#pragma once
// GTUSER.BBS, the host's caller file: the caller now online on its first
// line, ten words parted by blanks. Read by a door start and by --show,
// written by the board maker and the tests.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/host/file_system.h"

namespace board {

// Only the first line counts, and only its first 255 characters.
inline constexpr std::size_t kCallerLineLength = 255;
// Each word is taken up to this many characters.
inline constexpr std::size_t kCallerWordLength = 30;
inline constexpr int kCallerWords = 10;

// Words 1 to 10 of the first line (index 0 unused): log mark, first name,
// last name (";" for none), a word not read, baud field, graphics, a word
// not read, time limit, minutes to the next event, logon time.
using CallerWords = std::array<std::string, kCallerWords + 1>;

// The words of a first line already read (cut to kCallerLineLength).
CallerWords CallerWordsOf(std::string_view firstLine);
// The words of the file's first line; reads no more than that line's first
// kCallerLineLength bytes of a file of any size.
CallerWords ReadCallerWords(platform::File& file);

// The caller file a board maker writes, with a test caller's values.
struct CallerLine {
  std::string mark = "M";
  std::string firstName = "JOHN";
  std::string lastName = "DOE";
  std::string baud = "2400";
  std::string graphics = "ANSI";
  std::string timeLimit = "60";
  std::string minutesToEvent = "120";
  std::string logonTime = "14:00";
  std::string Text() const;  // the line with CR LF
};

}  // namespace board
