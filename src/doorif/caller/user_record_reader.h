#pragma once
// Reads a user base of 176-byte records in large blocks and hands the records
// out one at a time, so that a scan costs what reading the file costs and
// memory stays the same whatever the size of the file. A trailing partial
// record is not a record.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "doorif/caller/user_record.h"

namespace platform {
class File;
}

namespace hgears {

class UserRecordReader {
 public:
  static constexpr std::size_t kRecordsPerBlock = 744;  // about 128 KB: the copy from the page cache stays in the processor's cache

  explicit UserRecordReader(platform::File& file, std::size_t recordsPerBlock = kRecordsPerBlock);

  // The next record in file order, or nullptr at the end. The bytes stay valid
  // until the next call.
  const std::uint8_t* Next();
  // Starts again from the first record.
  void Rewind();
  // Record n (1-based) read on its own, or nullptr when the file holds no
  // record n (n below 1 or beyond the last whole record). Ends the sequence
  // of Next: call Rewind before scanning.
  const std::uint8_t* ReadRecord(std::int64_t n);

 private:
  bool Fill();

  platform::File& file_;
  std::size_t capacity_;
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t start_ = 0, end_ = 0;
  bool atEnd_ = false;
};

}  // namespace hgears
