/*
 * Whole-screen operations and row text over cells_, which holds the rows one after another.
 */
#include "platform/screen.h"

#include <algorithm>

namespace platform {

std::string Screen::RowText(int row) const {
  std::string text;
  text.reserve(kColumns);
  for (int column = 1; column <= kColumns; ++column) text.push_back(static_cast<char>(At(column, row).character));
  return text;
}

void Screen::ScrollUp(std::uint8_t blankAttribute) {
  // Copying forwards is sound because the destination starts before the overlapping source.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{' ', blankAttribute});
}

void Screen::Fill(Cell cell) { cells_.fill(cell); }

}  // namespace platform
