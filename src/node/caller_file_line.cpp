#include "node/caller_file_line.h"

#include <algorithm>
#include <cstdio>

#include "board/gtuser_bbs.h"

namespace hgnode {

namespace {


// A word the line's reader takes whole: printable, no blank, not empty.
std::string Word(const std::string& text, const char* empty) {
  std::string word;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && word.size() < board::kCallerWordLength) word.push_back(c);
  }
  return word.empty() ? std::string(empty) : word;
}

}  // namespace

std::string CallerFileText(const CallerFileValues& values) {
  const int used = values.nowMinute - values.logonMinute;
  const int limit = std::clamp(values.minutesLeft + used, -32768, 32767);
  // No event before the caller's time is up: the door start then takes the
  // limit itself, with nothing subtracted for an event.
  const int toEvent = std::max(limit, 1440);
  char logon[8];
  std::snprintf(logon, sizeof logon, "%02d:%02d", (values.logonMinute / 60) % 24, values.logonMinute % 60);
  const char mark = values.mark > 0x20 && values.mark < 0x7F ? values.mark : 'N';
  board::CallerLine line;
  line.mark = std::string(1, mark);
  line.firstName = Word(values.firstName, "CALLER");
  line.lastName = Word(values.lastName, ";");
  line.baud = std::to_string(values.speed);
  line.graphics = values.ansi ? "ANSI" : "ASCII";
  line.timeLimit = std::to_string(limit);
  line.minutesToEvent = std::to_string(toEvent);
  line.logonTime = logon;
  return line.Text();
}

}  // namespace hgnode
