/*
 * Turns a stream of bytes into writes on a Screen, one byte at a time through a three-state
 * machine. Feed sends plain bytes to Text, which draws a cell and moves the cursor, and gathers
 * the numbers of an escape sequence until its final byte hands them to Execute. Execute moves the
 * cursor or passes on to the colour and erase methods, which read the same gathered parameters.
 * Cells drawn or erased take the value Attribute packs from the colour state at that moment. The
 * cursor lives in the Screen and counts from 1, while erasing works on cell offsets that count
 * from 0.
 */
#include "platform/host/ansi_interpreter.h"

#include <algorithm>

#include "platform/host/transcript.h"

namespace platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;

// ANSI colour numbers (red first) to PC colour numbers (blue first).
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The column is left alone, so a bare LF goes straight down. On the last row the contents scroll
// and the cursor stays.
void LineFeed(Screen& screen, std::uint8_t attribute) {
  if (screen.cursorRow < Screen::kRows) {
    ++screen.cursorRow;
  } else {
    screen.ScrollUp(attribute);
  }
}

// Both ends are included, and a range whose end lies before its start blanks nothing.
void Blank(Screen& screen, int fromIndex, int toIndex, std::uint8_t attribute) {
  for (int index = fromIndex; index <= toIndex; ++index) screen.AtOffset(index) = Cell{' ', attribute};
}

}  // namespace

// Colours are swapped before the bold bit is added, so bold brightens whichever colour ends up in
// front. Yellow on blue (33;44) is foreground 6 and background 1, giving 0x16, or 0x1E with bold;
// reversed and bold it is 0x69.
std::uint8_t AnsiInterpreter::Attribute() const {
  int foreground = foreground_;
  int background = background_;
  if (reverse_) std::swap(foreground, background);
  int attribute = (background << 4) | foreground;
  if (bold_) attribute |= 0x08;
  if (blink_) attribute |= 0x80;
  return static_cast<std::uint8_t>(attribute);
}

void AnsiInterpreter::Feed(std::string_view bytes, Screen& screen, Transcript* transcript) {
  // The cursor comes from outside, and the cell arithmetic below relies on it being within the
  // screen.
  screen.cursorColumn = std::clamp(screen.cursorColumn, 1, Screen::kColumns);
  screen.cursorRow = std::clamp(screen.cursorRow, 1, Screen::kRows);
  for (char raw : bytes) {
    const auto byte = static_cast<std::uint8_t>(raw);
    switch (state_) {
      case State::kText:
        if (byte == kEsc) {
          state_ = State::kEscape;
        } else {
          Text(byte, screen, transcript);
        }
        break;
      case State::kEscape:
        if (byte == '[') {
          state_ = State::kSequence;
          // Erase and the colour codes read these slots directly, so numbers of the previous
          // sequence must not linger.
          parameters_.fill(0);
          parameterCount_ = 0;
          privateSequence_ = false;
        } else if (byte >= 0x20 && byte <= 0x7E) {
          state_ = State::kText;  // a two-byte sequence: dropped
        } else {
          state_ = State::kText;  // a lone ESC: dropped, the byte counts
          if (byte == kEsc) {
            state_ = State::kEscape;
          } else {
            Text(byte, screen, transcript);
          }
        }
        break;
      case State::kSequence:
        if (byte >= '0' && byte <= '9') {
          if (parameterCount_ == 0) parameterCount_ = 1;
          // Digits past the last slot are dropped while the count goes on growing, so readers of
          // the array must check its size as well as the count.
          if (parameterCount_ <= kMaxParameters) {
            int& value = parameters_[parameterCount_ - 1];
            // Capping at each digit keeps a long run of digits from overflowing the int.
            value = std::min(value * 10 + (byte - '0'), kMaxParameterValue);
          }
        } else if (byte == ';') {
          // A leading ";" stands for an empty first parameter: ";5H" counts two, 0 and 5, and goes
          // to row 1, column 5.
          if (parameterCount_ == 0) parameterCount_ = 1;
          ++parameterCount_;
        } else if (byte >= 0x3C && byte <= 0x3F) {
          privateSequence_ = true;  // "?", "<", "=", ">": not ours
        } else if (byte >= 0x20 && byte <= 0x2F) {
          privateSequence_ = true;  // intermediate bytes: not ours either
        } else if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::kText;
          if (!privateSequence_) Execute(byte, screen, transcript);
        } else {
          // A control or 8-bit byte inside a sequence ends it unexecuted.
          state_ = State::kText;
          if (byte == kEsc) {
            state_ = State::kEscape;
          } else {
            Text(byte, screen, transcript);
          }
        }
        break;
    }
  }
}

void AnsiInterpreter::Text(std::uint8_t byte, Screen& screen, Transcript* transcript) {
  switch (byte) {
    case 0x0D:
      screen.cursorColumn = 1;
      return;
    case 0x0A:
      LineFeed(screen, Attribute());
      if (transcript != nullptr) transcript->EndLine();
      return;
    case 0x08:
      if (screen.cursorColumn > 1) --screen.cursorColumn;
      return;
    case 0x07:
      return;
    default:
      break;
  }
  screen.At(screen.cursorColumn, screen.cursorRow) = Cell{byte, Attribute()};
  if (transcript != nullptr) transcript->Draw(screen.cursorColumn, screen.cursorRow, byte);
  if (screen.cursorColumn < Screen::kColumns) {
    ++screen.cursorColumn;
  } else {
    // The wrap comes at once, not with the next character, so a CR LF after a full row leaves an
    // empty row.
    screen.cursorColumn = 1;
    LineFeed(screen, Attribute());
    if (transcript != nullptr) transcript->Wrapped();
  }
}

// An explicit 0 counts as missing too, so "0A" moves up one row just as "A" does.
int AnsiInterpreter::Parameter(std::size_t index, int fallback) const {
  if (index >= parameterCount_ || index >= kMaxParameters || parameters_[index] == 0) return fallback;
  return parameters_[index];
}

void AnsiInterpreter::Execute(std::uint8_t final, Screen& screen, Transcript* transcript) {
  int& column = screen.cursorColumn;
  int& row = screen.cursorRow;
  switch (final) {
    case 'm':
      SelectGraphicRendition();
      break;
    case 'A':
      row = std::max(1, row - Parameter(0, 1));
      break;
    case 'B':
      row = std::min(Screen::kRows, row + Parameter(0, 1));
      break;
    case 'C':
      column = std::min(Screen::kColumns, column + Parameter(0, 1));
      break;
    case 'D':
      column = std::max(1, column - Parameter(0, 1));
      break;
    case 'H':
    case 'f':
      row = std::clamp(Parameter(0, 1), 1, Screen::kRows);
      column = std::clamp(Parameter(1, 1), 1, Screen::kColumns);
      break;
    case 'J':
    case 'K':
      Erase(final, screen);
      break;
    default:
      return;  // anything else is dropped
  }
  if (transcript == nullptr || final == 'm' || final == 'K') return;
  // A line of the transcript ends where the console's own would: at a cleared
  // screen, or when the cursor leaves its row.
  if (final == 'J') {
    if (parameterCount_ > 0 && parameters_[0] == 2) transcript->EndPendingLine();
  } else {
    transcript->MovedTo(row);
  }
}

void AnsiInterpreter::SelectGraphicRendition() {
  // A bare "m" has no parameters but still runs once, as code 0, which resets everything.
  const std::size_t count = std::max<std::size_t>(1, std::min(parameterCount_, kMaxParameters));
  for (std::size_t index = 0; index < count; ++index) {
    const int code = index < parameterCount_ ? parameters_[index] : 0;
    if (code == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (code == 1) {
      bold_ = true;
    } else if (code == 5) {
      blink_ = true;
    } else if (code == 7) {
      reverse_ = true;
    } else if (code == 22) {
      bold_ = false;
    } else if (code == 25) {
      blink_ = false;
    } else if (code == 27) {
      reverse_ = false;
    } else if (code >= 30 && code <= 37) {
      foreground_ = kAnsiToPc[static_cast<std::size_t>(code - 30)];
    } else if (code == 39) {
      foreground_ = 7;
    } else if (code >= 40 && code <= 47) {
      background_ = kAnsiToPc[static_cast<std::size_t>(code - 40)];
    } else if (code == 49) {
      background_ = 0;
    }
  }
}

void AnsiInterpreter::Erase(std::uint8_t final, Screen& screen) const {
  // Read without Parameter's fallback, because 0 is a mode of its own here: from the cursor to the
  // end.
  const int mode = parameterCount_ == 0 ? 0 : parameters_[0];
  const std::uint8_t attribute = Attribute();
  const int cursor = (screen.cursorRow - 1) * Screen::kColumns + (screen.cursorColumn - 1);
  const int rowStart = (screen.cursorRow - 1) * Screen::kColumns;
  const int last = Screen::kColumns * Screen::kRows - 1;
  if (final == 'J') {
    if (mode == 0) Blank(screen, cursor, last, attribute);
    if (mode == 1) Blank(screen, 0, cursor, attribute);
    if (mode == 2) {
      // As the PC console driver does, a whole-screen erase homes the cursor.
      Blank(screen, 0, last, attribute);
      screen.cursorColumn = 1;
      screen.cursorRow = 1;
    }
  } else {
    if (mode == 0) Blank(screen, cursor, rowStart + Screen::kColumns - 1, attribute);
    if (mode == 1) Blank(screen, rowStart, cursor, attribute);
    if (mode == 2) Blank(screen, rowStart, rowStart + Screen::kColumns - 1, attribute);
  }
}

}  // namespace platform
