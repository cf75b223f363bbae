/*
 * Works on one flat array of cells stored row by row, so scrolling is a shift by one row's length
 * and the search for visible content walks up from the bottom.
 */
#include "platform/pc/screen.h"

#include <algorithm>

namespace platform {

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column) text.push_back(static_cast<char>(At(column, row).character));
  return text;
}

void Screen::ScrollUp(std::uint8_t blankAttribute) {
  // A forward copy suits this overlap, as the destination starts before the source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', blankAttribute});
}

void Screen::Fill(Cell cell) { cells_.fill(cell); }

bool Screen::Shows(const Cell& cell) {
  const bool blank = cell.character == ' ' || cell.character == 0x00 || cell.character == 0xFF;
  // A space in 17h shows its background; in 07h or 87h it does not, as the blink bit is left out.
  return !blank || (cell.attribute & 0x70) != 0;
}

int Screen::LastShownRow() const {
  for (int row = kRows; row >= 1; --row) {
    const auto first = cells_.begin() + Index(1, row);
    if (std::any_of(first, first + kColumns, Shows)) return row;
  }
  return 0;
}

}  // namespace platform
