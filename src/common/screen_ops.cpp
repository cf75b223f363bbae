/*
 * Draws text and blank boxes cell by cell on a display. Positions are turned into one running cell
 * index and back, which makes text flow from the end of a row into the next and lets a single
 * check guard the screen's bounds. Each drawing function refreshes the display once, after its
 * last cell.
 */
#include "common/screen_ops.h"

namespace common {

namespace {

std::uint8_t Attribute(int foreground, int background) {
  // Background goes in the high four bits, foreground in the low: 15 on 1 gives 1 * 16 + 15 = 31.
  return static_cast<std::uint8_t>((background * 16 + foreground) & 0xFF);
}

// The cell at a byte offset / 2 of video memory, or false past its end.
bool CellAt(int index, int& column, int& row) {
  if (index < 0 || index >= platform::Screen::kColumns * platform::Screen::kRows) return false;
  column = index % platform::Screen::kColumns + 1;
  row = index / platform::Screen::kColumns + 1;
  return true;
}

}  // namespace

void PutText(platform::Display& display, int column, int row, int foreground, int background,
             std::string_view text) {
  text = text.substr(0, 80);
  std::uint8_t attribute = Attribute(foreground, background);
  int start = (row - 1) * platform::Screen::kColumns + (column - 1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cellColumn = 0, cellRow = 0;
    // The index only grows, so the first cell off the screen's end finishes the text.
    if (!CellAt(start + static_cast<int>(i), cellColumn, cellRow)) break;
    display.WriteCell(cellColumn, cellRow, {static_cast<std::uint8_t>(text[i]), attribute});
  }
  display.Refresh();
}

void PutCentred(platform::Display& display, int row, int foreground, int background,
                std::string_view text) {
  // Ten characters start at 40 - 5 = 35 and end at column 44.
  PutText(display, 40 - static_cast<int>(text.size() / 2), row, foreground, background, text);
}

void ClearBox(platform::Display& display, int left, int top, int right, int bottom, int foreground,
              int background) {
  if (right > 80) right = 80;
  int width = right - left + 1;
  // With right held to 80, this happens only when left is below 1: left 0 and right 80 give 81, so
  // 1.
  if (width > 80) width = 1;
  std::uint8_t attribute = Attribute(foreground, background);
  for (int row = top; row <= bottom; ++row) {
    int start = (row - 1) * platform::Screen::kColumns + (left - 1);
    // A right column left of `left` makes the width zero or negative, and nothing is written.
    for (int i = 0; i < width; ++i) {
      int cellColumn = 0, cellRow = 0;
      if (CellAt(start + i, cellColumn, cellRow)) display.WriteCell(cellColumn, cellRow, {' ', attribute});
    }
  }
  display.Refresh();
}

}  // namespace common
