#include "board/user_record_reader.h"

#include <cstring>
#include <new>

#include "platform/host/file_system.h"
#include "platform/host/read_advice.h"

namespace hgears {

namespace {

constexpr std::size_t kPageSize = 4096;
static_assert(kUserRecordSize <= kPageSize, "the cut-off start of a record fits in front of the block");

std::size_t RoundedUp(std::size_t size, std::size_t unit) { return (size + unit - 1) / unit * unit; }

std::uint8_t* NewAlignedBuffer(std::size_t size) {
  void* bytes = std::aligned_alloc(kPageSize, size);
  if (bytes == nullptr) throw std::bad_alloc();
  return static_cast<std::uint8_t*>(bytes);
}

}  // namespace

UserRecordReader::UserRecordReader(platform::File& file, std::size_t blockSize)
    : file_(file), blockSize_(blockSize < kUserRecordSize ? kUserRecordSize : blockSize) {}

UserRecordReader::Records UserRecordReader::NextRecords() {
  if (static_cast<std::size_t>(end_ - next_) < kUserRecordSize && !Fill()) return {};
  const Records records{next_, static_cast<std::size_t>(end_ - next_) / kUserRecordSize};
  next_ += records.count * kUserRecordSize;
  return records;
}

void UserRecordReader::Rewind() {
  file_.Seek(0);
  next_ = end_ = block_;
  atEnd_ = false;
}

const std::uint8_t* UserRecordReader::ReadRecord(std::int64_t n) {
  next_ = end_ = block_;
  atEnd_ = true;
  const std::uint64_t records = file_.Size() / kUserRecordSize;
  if (n < 1 || static_cast<std::uint64_t>(n) > records) return nullptr;
  file_.Seek(static_cast<std::uint64_t>(n - 1) * kUserRecordSize);
  file_.ReadExact(single_.data(), kUserRecordSize);
  return single_.data();
}

// Moves the partial record left at the end of the block to just in front of
// it and reads the next block, until the block is full or the file ends.
bool UserRecordReader::Fill() {
  if (!buffer_) {
    buffer_.reset(NewAlignedBuffer(kPageSize + RoundedUp(blockSize_, kPageSize)));
    block_ = buffer_.get() + kPageSize;
    next_ = end_ = block_;
    // As cat does: a scan reads the file once from start to end.
    platform::AdviseSequentialRead(file_);
  }
  const std::size_t kept = static_cast<std::size_t>(end_ - next_);
  std::uint8_t* start = block_ - kept;
  if (kept > 0) std::memmove(start, next_, kept);
  std::size_t filled = 0;
  while (!atEnd_ && filled < blockSize_) {
    const std::size_t got = file_.Read(block_ + filled, blockSize_ - filled);
    if (got == 0) {
      atEnd_ = true;
    } else {
      filled += got;
    }
  }
  next_ = start;
  end_ = block_ + filled;
  return static_cast<std::size_t>(end_ - next_) >= kUserRecordSize;
}

}  // namespace hgears
