/*
 * Collects drawn characters in one pending line and writes it when the console leaves the row.
 * Wrapped only sets a flag: the next Draw then joins its text to the old line, while a line end or
 * cursor move drops the flag.
 */
#include "platform/host/transcript.h"


namespace platform {

void Transcript::Draw(int column, int row, std::uint8_t character) {
  if (continues_) {
    // Go on after the text of the row before, whatever the row's number.
    continues_ = false;
    row_ = row;
    // May go negative: with 80 characters pending, column 1 gives 1 - 80 = -79, so the index below
    // is 80, just past the old text.
    startColumn_ = column - static_cast<int>(pending_.size());
  }
  if (!pending_.empty() && row != row_) EndPendingLine();
  if (pending_.empty()) {
    startColumn_ = column;
    row_ = row;
  } else if (column < startColumn_) {
    pending_.insert(0, static_cast<std::size_t>(startColumn_ - column), ' ');
    startColumn_ = column;
  }
  const auto index = static_cast<std::size_t>(column - startColumn_);
  if (index >= pending_.size()) pending_.resize(index + 1, ' ');
  pending_[index] = static_cast<char>(character);
}

void Transcript::Wrapped() { continues_ = !pending_.empty(); }

void Transcript::EndLine() {
  continues_ = false;
  std::string line = GlyphText(pending_, charset_);
  line.push_back('\n');
  output_.Write(line);
  if (copy_ != nullptr) copy_->Write(line);
  pending_.clear();
}

void Transcript::MovedTo(int row) {
  // After a wrap, a cursor move ends the line whatever the row.
  if (continues_) {
    EndPendingLine();
    return;
  }
  if (!pending_.empty() && row != row_) EndPendingLine();
}

void Transcript::WriteLine(std::string_view text) {
  EndPendingLine();
  std::string line = GlyphText(text, charset_);
  line.push_back('\n');
  output_.Write(line);
  if (copy_ != nullptr) copy_->Write(line);
}

void Transcript::EndPendingLine() {
  if (!pending_.empty()) EndLine();
}

}  // namespace platform
