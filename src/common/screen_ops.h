#pragma once
// The direct-video screen operations: coloured text at fixed places, written
// straight into video memory (never through the console text layer, never into
// the plain transcript).

#include <string_view>

#include "platform/pc/video.h"

namespace common {

// Writes the text (at most 80 characters) from (column, row) on, every cell in
// foreground on background. Does not move the cursor; past column 80 the text
// continues at the start of the next row.
void PutText(platform::Display& display, int column, int row, int foreground, int background,
             std::string_view text);

// PutText at column 40 - (length div 2).
void PutCentred(platform::Display& display, int row, int foreground, int background,
                std::string_view text);

// Blanks the rectangle; a right column above 80 is taken as 80; nothing when
// top is below bottom; a width above 80 writes a single blank per row.
void ClearBox(platform::Display& display, int left, int top, int right, int bottom, int foreground,
              int background);

}  // namespace common
