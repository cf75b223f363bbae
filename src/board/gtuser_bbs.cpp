#include "board/gtuser_bbs.h"

#include "common/text_rules.h"
#include "common/words.h"

namespace board {

CallerWords CallerWordsOf(std::string_view firstLine) {
  CallerWords words;
  for (int n = 1; n <= kCallerWords; ++n) {
    words[static_cast<std::size_t>(n)] =
        std::string(common::Left(common::ExtractWord(firstLine, n), kCallerWordLength));
  }
  return words;
}

CallerWords ReadCallerWords(platform::File& file) {
  return CallerWordsOf(platform::ReadFirstLine(file, kCallerLineLength));
}

std::string CallerLine::Text() const {
  // Words 4 and 7 are not read by the programs.
  return mark + " " + firstName + " " + lastName + " PASSWORD " + baud + " " + graphics + " X " + timeLimit + " " +
         minutesToEvent + " " + logonTime + "\r\n";
}

}  // namespace board
