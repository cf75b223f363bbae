#pragma once
// The report for a sysop: each file's format, then a row per line or field
// (position, name, value) with what is wrong with it beneath, aligned; on a
// terminal long values wrap within its width.

#include <cstddef>
#include <string>

#include "doorif/inspect/file_report.h"
#include "platform/host/glyph_output.h"

namespace hgears::inspect {

struct TextStyle {
  bool colour = false;    // SGR colours for the headings and findings
  std::size_t width = 0;  // the columns to wrap within; 0: no wrapping
  platform::Charset charset = platform::Charset::kUtf8;  // the reader's, for the glyphs
};

std::string TextReport(const FileReport& report, const TextStyle& style);

}  // namespace hgears::inspect
