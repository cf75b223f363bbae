/*
 * Serves fixed-size records out of one block buffer. Next hands out a pointer into it and calls
 * Fill when less than a whole record is left, while ReadRecord overwrites the same buffer with a
 * single record. Both share the start_ and end_ marks, so after ReadRecord Next has nothing to
 * give until Rewind.
 */
#include "doorif/caller/user_record_reader.h"

#include <cstring>

#include "platform/file_system.h"

namespace hgears {

UserRecordReader::UserRecordReader(platform::File& file, std::size_t recordsPerBlock)
    : file_(file),
      capacity_((recordsPerBlock == 0 ? 1 : recordsPerBlock) * kUserRecordSize),
      buffer_(new std::uint8_t[capacity_]) {}

const std::uint8_t* UserRecordReader::Next() {
  if (end_ - start_ < kUserRecordSize && !Fill()) return nullptr;
  const std::uint8_t* record = buffer_.get() + start_;
  start_ += kUserRecordSize;
  return record;
}

void UserRecordReader::Rewind() {
  file_.Seek(0);
  start_ = end_ = 0;
  atEnd_ = false;
}

const std::uint8_t* UserRecordReader::ReadRecord(std::int64_t n) {
  start_ = end_ = 0;
  atEnd_ = true;
  const std::uint64_t records = file_.Size() / kUserRecordSize;
  if (n < 1 || static_cast<std::uint64_t>(n) > records) return nullptr;
  file_.Seek(static_cast<std::uint64_t>(n - 1) * kUserRecordSize);
  file_.ReadExact(buffer_.get(), kUserRecordSize);
  return buffer_.get();
}

// Keeps the partial record left at the end of the block and reads until the
// block is full or the file ends.
bool UserRecordReader::Fill() {
  const std::size_t kept = end_ - start_;
  if (kept > 0 && start_ > 0) std::memmove(buffer_.get(), buffer_.get() + start_, kept);
  start_ = 0;
  end_ = kept;
  // At most 175 bytes were kept and capacity_ holds at least one record, so there is room to read.
  // A short read only continues the loop; 0 bytes ends it.
  while (!atEnd_ && end_ < capacity_) {
    const std::size_t got = file_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) {
      atEnd_ = true;
    } else {
      end_ += got;
    }
  }
  return end_ >= kUserRecordSize;
}

}  // namespace hgears
