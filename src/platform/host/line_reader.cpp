/*
 * Splits a file's bytes into lines ended by CR, LF, CR LF or Ctrl-Z. ReadFirstLine takes a single
 * line straight from the file, while LineReader::Next scans blocks that Fill loads. start_, end_
 * and skipLineFeed_ carry the place from one call of Next to the following one.
 */
#include <algorithm>

#include "platform/host/file_system.h"

namespace platform {

namespace {
constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kCtrlZ = '\x1a';
}  // namespace

LineReader::LineReader(File& file, std::size_t maxLength)
    : file_(file), maxLength_(maxLength), buffer_(new char[kBlockSize]) {}

namespace {
bool EndsLine(char c) { return c == '\r' || c == '\n' || c == kCtrlZ; }
}  // namespace

std::string ReadFirstLine(File& file, std::size_t maxLength) {
  std::string line(maxLength, '\0');
  std::size_t length = 0;
  while (length < maxLength) {
    // May read beyond the line's ending, so the file's position afterwards is not the start of the
    // second line.
    const std::size_t got = file.Read(line.data() + length, maxLength - length);
    if (got == 0) break;
    const auto end = line.begin() + static_cast<std::ptrdiff_t>(length + got);
    const auto stop = std::find_if(line.begin() + static_cast<std::ptrdiff_t>(length), end, EndsLine);
    length = static_cast<std::size_t>(stop - line.begin());
    if (stop != end) break;
  }
  line.resize(length);
  return line;
}

bool LineReader::Fill() {
  if (atEnd_) return false;
  std::size_t got = file_.Read(buffer_.get(), kBlockSize);
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  start_ = 0;
  end_ = got;
  return true;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  bool started = false;  // a character of this line was seen
  for (;;) {
    // A last line without an ending still counts, but a final CR LF yields no extra empty line.
    if (start_ == end_ && !Fill()) return started;
    if (skipLineFeed_) {
      // The LF of a CR LF pair that a block boundary split.
      skipLineFeed_ = false;
      if (buffer_[start_] == '\n') {
        ++start_;
        continue;
      }
    }
    const char* begin = buffer_.get() + start_;
    const char* end = buffer_.get() + end_;
    const char* stop = std::find_if(begin, end, EndsLine);
    std::size_t length = static_cast<std::size_t>(stop - begin);
    if (length > 0) started = true;
    // With a limit of 4, "abcdef" is stored as "abcd"; start_ still passes all six.
    std::size_t room = maxLength_ > line.size() ? maxLength_ - line.size() : 0;
    line.append(begin, std::min(length, room));
    start_ += length;
    if (stop == end) continue;
    char ending = *stop;
    ++start_;
    if (ending == kCtrlZ) {
      // Makes the next call's Fill fail, so nothing after Ctrl-Z is returned.
      atEnd_ = true;
      start_ = end_ = 0;
      return started;
    }
    // The LF may lie in a block not loaded yet, so the next call looks for it.
    if (ending == '\r') skipLineFeed_ = true;
    return true;
  }
}

}  // namespace platform
