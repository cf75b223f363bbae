#include "logrep/log_blocks.h"

#include <algorithm>
#include <memory>
#include <new>

namespace hgearlog {
namespace {

// The block starts on a page: the kernel copies into a page-aligned buffer
// far faster than into any other.
constexpr std::align_val_t kPage{4096};
struct PageFree {
  void operator()(char* bytes) const { ::operator delete[](bytes, kPage); }
};

}  // namespace

void ReadLogBlocks(platform::File& log, const LogReading& reading, DoorLogCompiler& compiler) {
  const std::size_t blockSize = std::max<std::size_t>(reading.blockSize, 1);
  const std::unique_ptr<char[], PageFree> block(static_cast<char*>(::operator new[](blockSize, kPage)));
  while (!compiler.Ended()) {
    const std::size_t got = log.Read(block.get(), blockSize);
    if (got == 0) break;
    compiler.Feed(std::string_view(block.get(), got));
  }
}

}  // namespace hgearlog
