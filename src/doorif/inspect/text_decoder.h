#pragma once
// Text drop files read line by line against their layout.

#include <cstddef>
#include <string_view>

#include "board/layout/layout.h"
#include "doorif/inspect/file_report.h"

namespace hgears::inspect {

// Lines as a DOS door reads them: ended by CR LF, LF or CR; a last line
// without an end counts; a Ctrl-Z ends the text.
std::size_t CountLines(std::string_view bytes);

// A row for every line of the layout (and for every line past it), the
// findings of each, and the file's own: its line count, its line ends.
void DecodeLines(FileReport& report, const layout::TextLayout& layout, std::string_view bytes);

}  // namespace hgears::inspect
