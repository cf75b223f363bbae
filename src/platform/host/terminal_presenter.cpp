#include "platform/host/terminal_presenter.h"

#include "platform/host/signal_restores.h"

namespace platform {

namespace {

// PC colour numbers (blue first) to ANSI colour numbers (red first).
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

void MoveTo(std::string& out, int column, int row) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(column);
  out += 'H';
}

}  // namespace

TerminalPresenter::TerminalPresenter(OutputStream& terminal, bool monochrome, Charset charset)
    : terminal_(terminal), monochrome_(monochrome), charset_(charset), giveBacks_(TerminalGiveBacks()) {}

std::string TerminalPresenter::ColourRendition(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((foreground >= 8 ? 90 : 30) + kPcToAnsi[static_cast<std::size_t>(foreground & 7)]);
  sgr += ';';
  sgr += std::to_string(40 + kPcToAnsi[static_cast<std::size_t>(background)]);
  if ((attribute & 0x80) != 0) sgr += ";5";
  sgr += 'm';
  return sgr;
}

bool TerminalPresenter::MonochromeHidden(std::uint8_t attribute) { return (attribute & 0x77) == 0x00; }

std::string TerminalPresenter::MonochromeRendition(std::uint8_t attribute) {
  const int foreground = attribute & 0x07;
  const int background = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0";
  if ((attribute & 0x08) != 0) sgr += ";1";
  if (foreground == 1 && background == 0) sgr += ";4";
  if ((attribute & 0x80) != 0) sgr += ";5";
  if (background == 7 && foreground == 0) sgr += ";7";
  sgr += 'm';
  return sgr;
}

void TerminalPresenter::Invalidate() {
  first_ = true;
  rendition_.reset();
}

void TerminalPresenter::Present(const Screen& screen) {
  // The terminal was given back for a stop meanwhile: the shell may have moved
  // its cursor and changed its colours, so neither is taken as known.
  if (const unsigned giveBacks = TerminalGiveBacks(); giveBacks != giveBacks_) {
    giveBacks_ = giveBacks;
    rendition_.reset();
    shownCursorColumn_ = shownCursorRow_ = 0;
  }
  std::string out;
  if (first_) out += "\x1b[0m\x1b[H\x1b[2J";
  // Where the terminal's cursor is (0: not known): where the last call left it.
  int column = first_ ? 0 : shownCursorColumn_;
  int row = first_ ? 0 : shownCursorRow_;
  for (int index = 0; index < Screen::kColumns * Screen::kRows; ++index) {
    const int cellColumn = index % Screen::kColumns + 1;
    const int cellRow = index / Screen::kColumns + 1;
    const Cell& cell = screen.At(cellColumn, cellRow);
    if (!first_ && cell == shown_.AtOffset(index)) continue;
    shown_.AtOffset(index) = cell;
    if (column != cellColumn || row != cellRow) MoveTo(out, cellColumn, cellRow);
    // A monochrome screen draws its hidden attributes as blanks on black.
    const bool hidden = monochrome_ && MonochromeHidden(cell.attribute);
    const std::uint8_t attribute = hidden ? 0x07 : cell.attribute;
    if (rendition_ != attribute) {
      out += monochrome_ ? MonochromeRendition(attribute) : ColourRendition(attribute);
      rendition_ = attribute;
    }
    AppendGlyph(out, hidden ? ' ' : cell.character, charset_);
    // After the last column the terminal's cursor position is its own affair.
    column = cellColumn < Screen::kColumns ? cellColumn + 1 : 0;
    row = cellRow;
  }
  first_ = false;
  if (!out.empty()) lastShownRow_ = shown_.LastShownRow();
  // Below the screen the cursor stays, for the shell, until a cell changes.
  if (leftScreen_ && out.empty()) return;
  leftScreen_ = false;
  const bool cursorMoved = screen.cursorColumn != shownCursorColumn_ || screen.cursorRow != shownCursorRow_;
  if (!out.empty() || cursorMoved) {
    if (column != screen.cursorColumn || row != screen.cursorRow) MoveTo(out, screen.cursorColumn, screen.cursorRow);
    shownCursorColumn_ = screen.cursorColumn;
    shownCursorRow_ = screen.cursorRow;
    terminal_.Write(out);
  }
}

void TerminalPresenter::LeaveScreen() {
  const int last = lastShownRow_;
  if (shownCursorColumn_ == 1 && shownCursorRow_ > last) return;
  char bytes[16];
  terminal_.Write(std::string_view(bytes, LeaveScreenBytes(bytes)));
  // Where the cursor went is no cell of the screen's: from any cell it is
  // addressed anew.
  shownCursorColumn_ = shownCursorRow_ = 0;
  leftScreen_ = true;
}

std::size_t TerminalPresenter::LeaveScreenBytes(char (&bytes)[16]) const {
  const int last = lastShownRow_;
  const int row = last < Screen::kRows ? last + 1 : Screen::kRows;
  std::size_t size = 0;
  bytes[size++] = '\x1b';
  bytes[size++] = '[';
  if (row >= 10) bytes[size++] = static_cast<char>('0' + row / 10);
  bytes[size++] = static_cast<char>('0' + row % 10);
  for (char c : {';', '1', 'H'}) bytes[size++] = c;
  if (last >= Screen::kRows) {
    bytes[size++] = '\r';
    bytes[size++] = '\n';
  }
  return size;
}

}  // namespace platform
