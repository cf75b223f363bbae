#include "platform/host/console.h"

#include <algorithm>

#include "platform/host/ansi_interpreter.h"
#include "platform/host/transcript.h"

namespace platform {

namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kBs = 0x08;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kDel = 0x7F;

}  // namespace

struct Console::Impl {
  Impl(OutputStream& output, Charset charset) : transcript(output, charset) {}
  Transcript transcript;
  AnsiInterpreter interpreter;
};

Console::Console(Display& display, OutputStream& output, Charset charset)
    : display_(display),
      output_(output),
      transcribing_(!output.IsTerminal()),
      impl_(std::make_unique<Impl>(output, charset)) {}

Console::~Console() { Flush(); }

void Console::SetBiosOutput(bool bios) { bios_ = bios; }

bool Console::OutputIsTerminal() const { return output_.IsTerminal(); }

void Console::SetTranscript(bool on) {
  if (transcribing_ && !on) impl_->transcript.EndPendingLine();
  transcribing_ = on;
}

void Console::WriteTranscriptLine(std::string_view text) {
  if (!transcribing_) return;
  impl_->transcript.WriteLine(text);
}

void Console::GotoXY(int column, int row) {
  // As on the PC console, a position off the screen is ignored.
  if (column < 1 || column > Screen::kColumns || row < 1 || row > Screen::kRows) return;
  Screen& screen = display_.Cells();
  screen.cursorColumn = column;
  screen.cursorRow = row;
  if (transcribing_) impl_->transcript.MovedTo(row);
  display_.Refresh();
}

int Console::WhereX() const { return display_.Cells().cursorColumn; }
int Console::WhereY() const { return display_.Cells().cursorRow; }

void Console::TextColor(int colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
}

void Console::TextBackground(int colour) {
  attribute_ = static_cast<std::uint8_t>((attribute_ & 0x8F) | ((colour & 7) << 4));
}

namespace {

// Keeps a cursor that something set off the screen from writing outside it.
void ClampCursor(Screen& screen) {
  screen.cursorColumn = std::clamp(screen.cursorColumn, 1, Screen::kColumns);
  screen.cursorRow = std::clamp(screen.cursorRow, 1, Screen::kRows);
}

// The cursor moves down a row; below the last row the screen scrolls up.
void LineFeed(Screen& screen, std::uint8_t attribute) {
  if (screen.cursorRow < Screen::kRows) {
    ++screen.cursorRow;
  } else {
    screen.ScrollUp(attribute);
  }
}

// Draws one character at the cursor and moves on, wrapping past column 80.
// `transcribe` is false for echoed keys.
void DrawAtCursor(Display& display, bool bios, std::uint8_t attribute, std::uint8_t character,
                         Transcript* transcript) {
  Screen& screen = display.Cells();
  const Cell cell{character, attribute};
  if (bios) {
    screen.At(screen.cursorColumn, screen.cursorRow) = cell;
  } else {
    display.WriteCell(screen.cursorColumn, screen.cursorRow, cell);
  }
  if (transcript != nullptr) transcript->Draw(screen.cursorColumn, screen.cursorRow, character);
  if (screen.cursorColumn < Screen::kColumns) {
    ++screen.cursorColumn;
  } else {
    screen.cursorColumn = 1;
    LineFeed(screen, attribute);
    if (transcript != nullptr) transcript->Wrapped();
  }
}

}  // namespace

void Console::Write(std::string_view text) {
  Screen& screen = display_.Cells();
  ClampCursor(screen);
  Transcript* transcript = transcribing_ ? &impl_->transcript : nullptr;
  for (char byte : text) {
    const auto character = static_cast<std::uint8_t>(byte);
    switch (character) {
      case kCr:
        screen.cursorColumn = 1;
        break;
      case kLf:
        LineFeed(screen, attribute_);
        if (transcript != nullptr) transcript->EndLine();
        break;
      case kBs:
        if (screen.cursorColumn > 1) --screen.cursorColumn;
        break;
      case kBel:
        break;
      default:
        DrawAtCursor(display_, bios_, attribute_, character, transcript);
        break;
    }
  }
  display_.Refresh();
}

void Console::WriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  Write(line);
}

void Console::ClearScreen() {
  if (transcribing_) impl_->transcript.EndPendingLine();
  Screen& screen = display_.Cells();
  screen.Fill(Cell{' ', attribute_});
  screen.cursorColumn = 1;
  screen.cursorRow = 1;
  display_.Refresh();
}

std::optional<std::string> Console::ReadLine(Keyboard& keyboard, std::size_t maxLength) {
  Screen& screen = display_.Cells();
  std::string line;
  for (;;) {
    ClampCursor(screen);
    display_.Refresh();
    const std::optional<std::uint8_t> key = keyboard.ReadKeyByte();
    if (!key) return std::nullopt;
    const std::uint8_t byte = *key;
    if (byte == 0) {
      // An extended key: its scan code follows and means nothing here.
      if (!keyboard.ReadKeyByte()) return std::nullopt;
      continue;
    }
    // Keys typed at the notice that stands in place of the screen would edit
    // a line nobody sees.
    if (window_ != nullptr && !window_->ScreenShown()) continue;
    if (byte == kCr || byte == kLf) break;
    if (byte == kBs || byte == kDel) {
      if (line.empty()) continue;
      line.pop_back();
      if (screen.cursorColumn > 1) {
        --screen.cursorColumn;
      } else if (screen.cursorRow > 1) {
        screen.cursorColumn = Screen::kColumns;
        --screen.cursorRow;
      }
      const Cell blank{' ', attribute_};
      if (bios_) {
        screen.At(screen.cursorColumn, screen.cursorRow) = blank;
      } else {
        display_.WriteCell(screen.cursorColumn, screen.cursorRow, blank);
      }
      continue;
    }
    if (byte < 0x20) continue;  // other control keys (Tab, Esc) are not text
    if (line.size() >= maxLength) continue;
    line.push_back(static_cast<char>(byte));
    DrawAtCursor(display_, bios_, attribute_, byte, nullptr);
  }
  // The line end, as WriteLine makes it; a prompt written before goes to the
  // transcript without the echoed keys.
  screen.cursorColumn = 1;
  LineFeed(screen, attribute_);
  if (transcribing_) impl_->transcript.EndPendingLine();
  display_.Refresh();
  return line;
}

void Console::WriteStandardOutput(std::string_view bytes) {
  // The cells show the text either way, as the screen of the PC would. Off a
  // terminal the transcript takes it as drawn: a log or a pipe reads the text
  // a caller reads, in its own character set, and never gets an escape or a bell.
  Transcript* transcript = transcribing_ ? &impl_->transcript : nullptr;
  impl_->interpreter.Feed(bytes, display_.Cells(), transcript);
  display_.Refresh();
}

void Console::MarkFatalMessage() {
  if (transcribing_) impl_->transcript.CopyLinesTo(errors_);
}

void Console::Flush() {
  if (transcribing_) impl_->transcript.EndPendingLine();
  display_.Refresh();
}

void Console::Finish() {
  Flush();
  display_.LeaveScreen();
}

void Console::StartLineBelowScreen() {
  Screen& screen = display_.Cells();
  ClampCursor(screen);
  if (transcribing_ && screen.cursorColumn != 1) impl_->transcript.EndLine();
  const int last = screen.LastShownRow();
  if (screen.cursorColumn != 1 || screen.cursorRow <= last) {
    screen.cursorColumn = 1;
    if (last < Screen::kRows) {
      screen.cursorRow = last + 1;
    } else {
      screen.cursorRow = Screen::kRows;
      screen.ScrollUp(attribute_);
    }
    if (transcribing_) impl_->transcript.MovedTo(screen.cursorRow);
  }
  display_.Refresh();
}

}  // namespace platform
