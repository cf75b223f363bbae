#pragma once
// The 80x25 text screen: video memory as cells of (character, attribute), and
// the hardware cursor. Columns 1 to 80, rows 1 to 25. Everything that shows text
// writes these cells; presenters mirror them to a terminal.

#include <array>
#include <cstdint>
#include <string>

namespace platform {

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 7;  // background * 16 + foreground; bit 7 blink
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Cell& At(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // Cell by byte offset / 2 into video memory ((row-1)*80 + column-1).
  Cell& AtOffset(int index) { return cells_[index]; }

  // The characters of a row, columns 1 to 80 (code page 437 bytes).
  std::string RowText(int row) const;

  // Moves every row up by one; the bottom row becomes blanks in the attribute.
  void ScrollUp(std::uint8_t blankAttribute);
  // Sets every cell.
  void Fill(Cell cell);

  // Whether the cell shows anything: a glyph other than a blank, or a
  // background colour.
  static bool Shows(const Cell& cell);
  // The lowest row that shows anything; 0 for a blank screen.
  int LastShownRow() const;

  int cursorColumn = 1;
  int cursorRow = 1;

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace platform
