/*
 * Streams the file one line at a time into a callback, which alone decides what a repeated key
 * means.
 */
#include "common/gt_cnf_reader.h"

#include <string>

namespace common {

void ReadGtCnf(platform::File& file,
               const std::function<void(std::string_view key, std::string_view value)>& onEntry) {
  platform::LineReader lines(file);
  std::string line;
  while (lines.Next(line)) {
    // Views into `line`, which the next read overwrites, so the callback must copy what it keeps.
    std::string_view text(line);
    onEntry(text.substr(0, 2), text.size() > 3 ? text.substr(3) : std::string_view{});
  }
}

}  // namespace common
