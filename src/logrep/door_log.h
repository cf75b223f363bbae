#pragma once
// Compiling the door log: the minutes and uses of each door from the logout
// lines, and the date the log starts. The log is read as a stream in fixed
// blocks; of each line only the first five words are looked at, so memory
// stays the same whatever the size of the log or the length of its lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "logrep/door_table.h"
#include "platform/file_system.h"

namespace hgearlog {

// A door-log line is a text like any other: it is looked at up to this many
// characters and the rest of a longer line is skipped.
inline constexpr std::size_t kMaxLogLineLength = 255;

// The compiler takes the log's bytes in pieces of any size. Lines end at CR LF,
// LF or a lone CR; a Ctrl-Z ends the log.
class DoorLogCompiler {
 public:
  // Sets the minutes and uses of doors 1 to 999 to 0.
  explicit DoorLogCompiler(DoorTable& table);

  void Feed(std::string_view bytes);
  // Counts a last line that has no line end and puts the totals into the
  // door table.
  void Finish();

  // Month name, day and year of the first line ("Mar 16, 1991"), at most 12
  // characters; empty for a log without lines.
  const std::string& FromDate() const { return fromDate_; }
  long long LineCount() const { return lineCount_; }

 private:
  // Line ends are found a window at a time and then the window's lines read.
  static constexpr std::size_t kWindow = 4096;
  void FeedWindow(const char*& lineStart, const char* window, const char* windowEnd, const char* end);
  // Ends the line [lineStart, lineEnd) the general way; returns where the
  // next line starts, or nullptr when the log ends there.
  const char* EndLine(const char* lineStart, const char* lineEnd, const char* end);
  void CountLine(std::string_view line);
  void AddLogout(std::int32_t door, std::uint16_t minutes);

  DoorTable& table_;
  // Wide totals per door (entry 0 takes what counts for no door), put into
  // the table's 32- and 16-bit fields at the end.
  struct Totals {
    std::uint64_t minutes = 0, opens = 0;
  };
  std::array<Totals, kMaxDoors + 1> totals_{};
  std::array<std::uint16_t, kWindow + 64> breaks_{};
  bool crBeforeWindow_ = false;
  std::string carry_;        // a line that continues in the next piece, cut to kMaxLogLineLength
  bool inLine_ = false;      // carry_ holds the start of an unfinished line
  bool skipLineFeed_ = false;  // the last piece ended in CR: a LF next belongs to it
  bool ended_ = false;       // a Ctrl-Z was read
  long long lineCount_ = 0;
  std::string fromDate_;
};

// The date text of a door-log line: the month name of word 3, a blank, word 4,
// ", ", word 5, cut to 12 characters. A month outside 1 to 12 has no name.
std::string FromDateOf(std::string_view line);

// Compiles the whole door log into `table`; returns the log's start date.
std::string CompileDoorLog(platform::File& log, DoorTable& table);

}  // namespace hgearlog
