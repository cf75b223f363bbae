/*
 * Passes a log to its consumer through one reused buffer; ReadLogBlocks only wraps the file and
 * the compiler as the callbacks that ReadBlocks loops over.
 */
#include "logrep/log_blocks.h"

#include <algorithm>
#include <memory>
#include <new>

namespace hgearlog {
namespace {

// The block starts on a page: the kernel copies into a page-aligned buffer
// far faster than into any other.
constexpr std::align_val_t kPage{4096};
// Memory from the aligned new[] must go back through delete[] with the same alignment, which
// unique_ptr's default deleter would not pass.
struct PageFree {
  void operator()(char* bytes) const { ::operator delete[](bytes, kPage); }
};

}  // namespace

void ReadBlocks(const std::function<std::size_t(char*, std::size_t)>& read, const LogReading& reading,
                const std::function<void(std::string_view)>& feed, const std::function<bool()>& ended) {
  // With a size of 0 the read could give only 0 bytes, which the loop takes for the end.
  const std::size_t blockSize = std::max<std::size_t>(reading.blockSize, 1);
  const std::unique_ptr<char[], PageFree> block(static_cast<char*>(::operator new[](blockSize, kPage)));
  while (!ended()) {
    const std::size_t got = read(block.get(), blockSize);
    if (got == 0) break;
    // A short block is fed as it is; the next read overwrites these bytes, so `feed` must not keep
    // the view.
    feed(std::string_view(block.get(), got));
  }
}

void ReadLogBlocks(platform::File& log, const LogReading& reading, DoorLogCompiler& compiler) {
  ReadBlocks([&log](char* buffer, std::size_t size) { return log.Read(buffer, size); }, reading,
             [&compiler](std::string_view bytes) { compiler.Feed(bytes); },
             [&compiler] { return compiler.Ended(); });
}

}  // namespace hgearlog
