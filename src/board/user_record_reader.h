#pragma once
// Reads a user base of 176-byte records in large blocks and hands the records
// out one at a time, so that a scan costs what reading the file costs and
// memory stays the same whatever the size of the file. A trailing partial
// record is not a record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "board/user_record_codec.h"

namespace platform {
class File;
}

namespace hgears {

class UserRecordReader {
 public:
  // Whole blocks from page-aligned file offsets into a page-aligned buffer
  // let the kernel copy from the page cache as fast as it can (so cat reads,
  // in blocks of 128 KiB). A block of 1 MiB takes an eighth of cat's reads
  // and still stays in the processor's cache for the name match, so that a
  // scan costs less than cat of the same file.
  static constexpr std::size_t kBlockSize = 1024 * 1024;

  // `blockSize` in bytes; a block smaller than one record holds one record.
  explicit UserRecordReader(platform::File& file, std::size_t blockSize = kBlockSize);

  // The next record in file order, or nullptr at the end. The bytes stay valid
  // until the next call.
  const std::uint8_t* Next() {
    if (static_cast<std::size_t>(end_ - next_) < kUserRecordSize && !Fill()) return nullptr;
    const std::uint8_t* record = next_;
    next_ += kUserRecordSize;
    return record;
  }
  // The next records in file order, as many as lie whole in the buffer, one
  // after the other from `first` on; none at the end. The bytes stay valid
  // until the next call.
  struct Records {
    const std::uint8_t* first = nullptr;
    std::size_t count = 0;
  };
  Records NextRecords();
  // Starts again from the first record.
  void Rewind();
  // Record n (1-based) read on its own, or nullptr when the file holds no
  // record n (n below 1 or beyond the last whole record). Ends the sequence
  // of Next: call Rewind before scanning.
  const std::uint8_t* ReadRecord(std::int64_t n);

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };

  bool Fill();

  platform::File& file_;
  std::size_t blockSize_;
  // One page in front of the block takes the start of a record that the
  // last block cut off, so that its end, read into the block, follows it.
  // Made by the first scan: a quick try reads one record alone.
  std::unique_ptr<std::uint8_t[], Free> buffer_;
  std::uint8_t* block_ = nullptr;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  bool atEnd_ = false;
  std::array<std::uint8_t, kUserRecordSize> single_{};
};

}  // namespace hgears
