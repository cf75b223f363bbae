#include "doorif/dropfiles/drop_file.h"

#include "doorif/run.h"

namespace hgears {

TextLines& TextLines::Line(std::string_view text) {
  bytes_.append(text);
  bytes_.append("\r\n");
  return *this;
}

TextLines& TextLines::Line(long long number) { return Line(std::to_string(number)); }

void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes) {
  run.Files().WriteNewFile(run.invocation.doorDirectory + std::string(fileName), bytes);
}

}  // namespace hgears
