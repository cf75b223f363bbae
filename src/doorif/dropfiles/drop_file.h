#pragma once
// What every drop-file writer shares: text lines ended by CR LF, and writing a
// file anew in the door directory.

#include <cstdint>
#include <string>
#include <string_view>

namespace hgears {

struct Run;

// A text file built line by line, each line ended by CR LF. A control byte in
// a line's text (0 to 31, 127) is written as a blank, so a line is always one
// line of the file.
class TextLines {
 public:
  TextLines& Line(std::string_view text);
  TextLines& Line(long long number);  // decimal, no padding
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Creates (or truncates) doorDirectory + fileName and writes the bytes; a
// failure is the I/O-error stop.
void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes);

}  // namespace hgears
