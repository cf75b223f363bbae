#include "logrep/log_blocks.h"

#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace hgearlog {
namespace {

// Blocks start on a page: the kernel copies into a page-aligned buffer far
// faster than into any other.
constexpr std::align_val_t kPage{4096};
struct PageFree {
  void operator()(char* bytes) const { ::operator delete[](bytes, kPage); }
};
using Blocks = std::unique_ptr<char[], PageFree>;
Blocks NewBlocks(std::size_t bytes) {
  return Blocks(static_cast<char*>(::operator new[](bytes, kPage)));
}

// The cores this process may run on, which may be fewer than the machine has.
unsigned UsableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0)
    return static_cast<unsigned>(CPU_COUNT(&cores));
  return std::thread::hardware_concurrency();
}

void ReadOneAfterAnother(platform::File& log, std::size_t blockSize, DoorLogCompiler& compiler) {
  const Blocks block = NewBlocks(blockSize);
  while (!compiler.Ended()) {
    const std::size_t got = log.Read(block.get(), blockSize);
    if (got == 0) break;
    compiler.Feed(std::string_view(block.get(), got));
  }
}

// Each thread reads its blocks into their slots, each at the block's place in
// the file, and finds their lines; the blocks are read and gone through on
// several cores at once. The calling thread joins them in order and frees
// their slots. The first block that comes back short ends the log: what a
// later one holds was written after that read.
class BlockPipeline {
 public:
  BlockPipeline(platform::File& log, std::size_t blockSize, unsigned threads)
      : log_(log),
        start_(log.Position()),
        blockSize_(blockSize),
        slots_(kSlotsPerThread * threads),
        bytes_(NewBlocks(blockSize * slots_.size())) {
    // The threads take no signals: the program's handlers and exit hooks
    // run in the thread that holds the run.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    try {
      for (unsigned n = 0; n < threads; ++n)
        threads_.emplace_back([this, n, threads] { Work(n, threads); });
      started_ = true;
    } catch (const std::system_error&) {
      // Each thread has its share of the blocks, so without all of them the
      // log is read in the calling thread instead.
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~BlockPipeline() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    freed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  bool Started() const { return started_; }

  void FeedInOrder(DoorLogCompiler& compiler) {
    for (std::size_t block = 0; !compiler.Ended(); ++block) {
      Slot& slot = slots_[block % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return slot.state == Slot::State::kDone; });
      }
      if (slot.failure != nullptr) std::rethrow_exception(slot.failure);
      compiler.Feed(std::string_view(BytesOf(slot), slot.headSize));
      if (slot.stretch.has_value()) compiler.Join(std::move(*slot.stretch));
      slot.stretch.reset();
      if (slot.size < blockSize_) break;  // the end of the file
      {
        const std::lock_guard lock(mutex_);
        slot.state = Slot::State::kFree;
      }
      // The thread whose slot it is waits for it.
      freed_.notify_all();
    }
  }

 private:
  static constexpr unsigned kSlotsPerThread = 2;

  struct Slot {
    enum class State { kFree, kTaken, kDone };
    State state = State::kFree;
    std::size_t size = 0;
    std::size_t headSize =
        0;  // the bytes up to and with the first line feed; all of them when there is none
    std::optional<DoorLogReader> stretch;  // the lines after the head
    std::exception_ptr failure;
  };

  char* BytesOf(const Slot& slot) {
    return bytes_.get() + static_cast<std::size_t>(&slot - slots_.data()) * blockSize_;
  }

  // Thread `n` of `threads` takes blocks n, n + threads, n + 2 * threads
  // ..., which always go to the same slots: the cache lines of a block stay
  // in one core's cache, never taken from another's.
  void Work(unsigned n, unsigned threads) {
    for (std::size_t block = n;; block += threads) {
      Slot& slot = slots_[block % slots_.size()];
      {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] {
          return stopping_ || block > lastBlock_ || slot.state == Slot::State::kFree;
        });
        if (stopping_ || block > lastBlock_) return;
        slot.state = Slot::State::kTaken;
      }
      // The slot is this thread's until it is marked done.
      char* const bytes = BytesOf(slot);
      slot.size = 0;
      slot.failure = nullptr;
      try {
        slot.size = log_.ReadAt(bytes, blockSize_, start_ + block * blockSize_);
      } catch (...) {
        slot.failure = std::current_exception();
      }
      FindLines(slot, bytes);
      const bool last = slot.size < blockSize_ || slot.failure != nullptr;
      {
        const std::lock_guard lock(mutex_);
        slot.state = Slot::State::kDone;
        // No block after a short one is wanted: what it holds was written
        // after this read.
        if (last) lastBlock_ = std::min(lastBlock_, block);
      }
      done_.notify_one();             // the joining thread
      if (last) freed_.notify_all();  // the threads waiting for a slot need wait no longer
    }
  }

  // After a line feed a line starts whatever came before, so the rest of the
  // block can be read before the blocks ahead of it are.
  static void FindLines(Slot& slot, const char* bytes) {
    slot.headSize = slot.size;
    const auto* lineFeed = static_cast<const char*>(std::memchr(bytes, '\n', slot.size));
    if (lineFeed == nullptr) return;
    slot.headSize = static_cast<std::size_t>(lineFeed - bytes) + 1;
    if (slot.headSize == slot.size) return;
    try {
      slot.stretch.emplace(DoorLogReader::ForStretchAfterLineFeed());
      slot.stretch->Feed(std::string_view(bytes + slot.headSize, slot.size - slot.headSize));
    } catch (...) {
      slot.failure = std::current_exception();
    }
  }

  platform::File& log_;
  const std::uint64_t start_;  // where the file stood
  const std::size_t blockSize_;
  std::vector<Slot> slots_;  // block n goes to slot n modulo their number
  Blocks bytes_;             // the slots' blocks, one after the other
  std::mutex mutex_;         // guards what follows and the slots' states
  std::condition_variable freed_, done_;
  bool stopping_ = false;
  std::size_t lastBlock_ = std::numeric_limits<std::size_t>::max();
  std::vector<std::thread> threads_;
  bool started_ = false;
};

}  // namespace

void ReadLogBlocks(platform::File& log, const LogReading& reading, DoorLogCompiler& compiler) {
  const std::size_t blockSize = std::max<std::size_t>(reading.blockSize, 1);
  unsigned threads = reading.threads;
  if (threads == 0) threads = std::clamp(UsableCores(), 1u, LogReading::kMostThreads);
  // Threads pay off only on a log of several blocks.
  if (threads > 1 && log.Size() > 2 * blockSize) {
    BlockPipeline pipeline(log, blockSize, threads);
    if (pipeline.Started()) {
      pipeline.FeedInOrder(compiler);
      return;
    }
  }
  ReadOneAfterAnother(log, blockSize, compiler);
}

}  // namespace hgearlog
