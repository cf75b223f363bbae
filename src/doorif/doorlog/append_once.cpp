#include "doorif/doorlog/append_once.h"

#include <algorithm>
#include <optional>
#include <string>

namespace hgears {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The bytes of [start, end) of the file, as far as they could be read.
std::string ReadRange(platform::File& file, std::uint64_t start, std::uint64_t end) {
  std::string bytes(static_cast<std::size_t>(end - start), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const std::size_t n = file.ReadAt(bytes.data() + got, bytes.size() - got, start + got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

// Where the log is looked through: from the byte before `from`, so that a
// line starting at `from` shows what it follows; from the start of the file
// with a line end in front of it.
struct Look {
  std::uint64_t start;
  std::string lead;
};
Look LookFrom(std::uint64_t from) { return from == 0 ? Look{0, "\n"} : Look{from - 1, {}}; }

// Whether the line stands in the log as a line of its own from `from` on:
// after a line end, and followed by one.
bool HoldsLine(platform::File& file, std::uint64_t from, std::uint64_t size, std::string_view line) {
  const Look look = LookFrom(from);
  std::string window = look.lead;
  for (std::uint64_t at = look.start; at < size;) {
    const std::uint64_t end = std::min<std::uint64_t>(size, at + kBlock);
    const std::string block = ReadRange(file, at, end);
    if (block.empty()) break;
    window += block;
    at += block.size();
    for (std::size_t p = window.find(line, 1); p != std::string::npos; p = window.find(line, p + 1)) {
      if (p + line.size() >= window.size()) break;  // what follows is in the next block
      if (IsLineEnd(window[p - 1]) && IsLineEnd(window[p + line.size()])) return true;
    }
    // Kept: every place a line could start whose end is still to come.
    if (window.size() > line.size() + 1) window.erase(0, window.size() - line.size() - 1);
  }
  return false;
}

// How much of the line a write that stopped part way left at the log's end,
// unended and after `from`: 0 when the log ends otherwise.
std::size_t TornPiece(platform::File& file, std::uint64_t from, std::uint64_t size, std::string_view line) {
  const Look look = LookFrom(from);
  const std::uint64_t start = std::max<std::uint64_t>(look.start, size > line.size() + 1 ? size - line.size() - 1 : 0);
  const std::string tail = (start == look.start ? look.lead : std::string()) + ReadRange(file, start, size);
  const std::size_t lineEnd = tail.find_last_of("\r\n");
  if (lineEnd == std::string::npos) return 0;
  const std::string_view piece = std::string_view(tail).substr(lineEnd + 1);
  return !piece.empty() && line.starts_with(piece) ? piece.size() : 0;
}

}  // namespace

std::uint64_t LogSize(const platform::FileSystem& files, std::string_view pathText) {
  return files.SizeOf(pathText).value_or(0);
}

void AppendLineOnce(const platform::FileSystem& files, std::string_view pathText, std::string_view line,
                    std::optional<std::uint64_t> since) {
  const std::string record = std::string(line) + "\r\n";
  // The look and the append are made under the log's lock, so no other
  // node's record comes between them.
  files.AppendUnderLock(pathText, platform::OpenMode::kAppendOrCreate,
                        [&](platform::File* log, std::uint64_t size) -> std::string {
                          if (since && log != nullptr) {
                            // A log shorter than it was has been started anew: all of it is looked at.
                            const std::uint64_t from = *since <= size ? *since : 0;
                            if (HoldsLine(*log, from, size, line)) return {};
                            if (const std::size_t torn = TornPiece(*log, from, size, line); torn > 0) {
                              return record.substr(torn);
                            }
                          }
                          return platform::AfterLastLine(log, size, record);
                        });
}

}  // namespace hgears
