#include "doorif/inspect/bulletin_view.h"

#include <cstdint>

#include "platform/host/ansi_interpreter.h"
#include "platform/pc/screen.h"
#include "platform/host/terminal_presenter.h"

namespace hgears::inspect {

namespace {

constexpr std::uint8_t kLightGrey = 0x07;
constexpr char kCtrlZ = '\x1A';

// Column after the last cell of the row that shows anything.
int EndOfRow(const platform::Screen& screen, int row) {
  int end = platform::Screen::kColumns;
  while (end > 0) {
    const platform::Cell& cell = screen.At(end, row);
    // A blank on a coloured background still shows: a space with attribute 0x17 is kept, one with
    // 0x07 is trimmed.
    if (cell.character != ' ' || (cell.attribute & 0x70) != 0) break;
    --end;
  }
  return end;
}

std::string RowText(const platform::Screen& screen, int row, bool colour, platform::Charset charset) {
  std::string text;
  const int end = EndOfRow(screen, row);
  int attribute = -1;
  for (int column = 1; column <= end; ++column) {
    const platform::Cell& cell = screen.At(column, row);
    if (colour && cell.attribute != attribute) {
      text += platform::TerminalPresenter::ColourRendition(cell.attribute);
      attribute = cell.attribute;
    }
    // A bulletin's 128 to 159 would reach a code page 437 terminal as C1 controls.
    const bool c1 = charset == platform::Charset::kCp437 && cell.character >= 0x80 && cell.character <= 0x9F;
    platform::AppendGlyph(text, cell.character, c1 ? platform::Charset::kAscii : charset);
  }
  if (colour && attribute != -1) text += "\x1b[0m";
  return text;
}

}  // namespace

std::vector<std::string> BulletinLines(std::string_view bytes, bool colour, platform::Charset charset) {
  bytes = bytes.substr(0, bytes.find(kCtrlZ));
  std::vector<std::string> lines;
  platform::AnsiInterpreter
      interpreter;  // its colours carry from line to line, as on the caller's screen
  platform::Screen screen;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    screen.Fill({' ', kLightGrey});
    screen.cursorColumn = 1;
    screen.cursorRow = 1;
    interpreter.Feed(line, screen);
    // The rows the line reached: one, or more where it wrapped past column 80.
    int lastRow = screen.cursorRow;
    for (int row = platform::Screen::kRows; row > lastRow; --row) {
      if (EndOfRow(screen, row) > 0) {
        lastRow = row;
        break;
      }
    }
    if (screen.cursorColumn == 1 && lastRow > 1 && EndOfRow(screen, lastRow) == 0) --lastRow;
    for (int row = 1; row <= lastRow; ++row) lines.push_back(RowText(screen, row, colour, charset));
  }
  return lines;
}

}  // namespace hgears::inspect
