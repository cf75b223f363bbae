#pragma once
// The plain transcript of the console when the screen is not drawn (standard
// output is no terminal, or one that cannot show the screen): each console
// line as one line of text ending in "\n", its glyphs in the reader's
// character set (glyph_output.h).
//
// The pending line is the image of the row the console is writing, from the
// first column drawn on: text drawn later on the same row (after a cursor move
// or a CR) lands at its column, as on the screen. The line is written out at a
// line end, when the console moves to another row, at a clear screen and at a
// flush.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/console.h"
#include "platform/host/glyph_output.h"

namespace platform {

class Transcript {
 public:
  Transcript(OutputStream& output, Charset charset) : output_(output), charset_(charset) {}

  // A character the console drew at (column, row).
  void Draw(int column, int row, std::uint8_t character);
  // A line end (LF): writes the pending line, even an empty one.
  void EndLine();
  // The text wrapped past column 80: the console line goes on in the next row,
  // so a long message stays one line of the transcript.
  void Wrapped();
  // The console's cursor went to `row`: the pending line of another row ends.
  void MovedTo(int row);
  // Writes the pending line when it holds something.
  void EndPendingLine();
  // Writes a whole line of its own after the pending one, whatever the rows.
  void WriteLine(std::string_view text);
  // From now on every line written also goes to `copy` (standard error, for
  // the message that ends a run).
  void CopyLinesTo(OutputStream* copy) { copy_ = copy; }

 private:
  OutputStream& output_;
  Charset charset_;
  OutputStream* copy_ = nullptr;
  std::string pending_;  // code page 437 bytes, from startColumn_ on
  int startColumn_ = 1;
  int row_ = 0;
  bool continues_ = false;  // the next row drawn continues the pending line
};

}  // namespace platform
