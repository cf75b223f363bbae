#include "doorif/dropfiles/drop_file.h"

#include "common/text_rules.h"
#include "doorif/run.h"

namespace hgears {

TextLines& TextLines::Line(std::string_view text) {
  // No layout puts a control byte in a line of its own, so every one that
  // arrives here came with a text from the host's files: as a blank it can no
  // longer end the line early and shift every line after it.
  bytes_.append(common::BlankControls(text));
  bytes_.append("\r\n");
  return *this;
}

TextLines& TextLines::Line(long long number) { return Line(std::to_string(number)); }

void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes) {
  run.Files().WriteNewFile(run.invocation.doorDirectory + std::string(fileName), bytes);
}

}  // namespace hgears
