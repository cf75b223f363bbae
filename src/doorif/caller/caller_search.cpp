#include "doorif/caller/caller_search.h"

namespace hgears {

CallerSearch::CallerSearch(UserBase& base, std::string_view upperName)
    : records_(base.file), matcher_(upperName) {}

FoundRecord CallerSearch::IndexedRecord(std::int32_t recordNumber) {
  const std::uint8_t* record = records_.ReadRecord(recordNumber);
  if (record == nullptr) return {};
  const NameMatch match = matcher_.Match(record);
  if (match == NameMatch::kNone) return {};
  return {recordNumber, match, DecodeUserRecord(record)};
}

// The record that holds the caller's whole name wins wherever it lies, so
// that BOB SMITH is not handed BOB SMITHERS' record (and password) for coming
// later in the file. Only without one does a record that holds the name as
// whole words of a longer one serve (JOHN DOE JR, BIG JOHN DOE; never a
// look-alike such as BOB SMITHERS): the first in the order tried, the indexed
// record first.
FoundRecord CallerSearch::Scan(FoundRecord partSoFar) {
  records_.Rewind();
  std::int64_t before = 0;  // records in the blocks before this one
  for (UserRecordReader::Records block = records_.NextRecords(); block.count != 0;
       block = records_.NextRecords()) {
    const std::uint8_t* end = block.first + block.count * kUserRecordSize;
    for (const std::uint8_t* record = matcher_.FirstCandidate(block.first, end); record != end;
         record = matcher_.FirstCandidate(record + kUserRecordSize, end)) {
      const NameMatch match = matcher_.Match(record);
      if (match == NameMatch::kNone) continue;
      const auto number = static_cast<std::int32_t>(before + (record - block.first) / kUserRecordSize + 1);
      if (match == NameMatch::kWhole) return {number, NameMatch::kWhole, DecodeUserRecord(record)};
      if (partSoFar.recordNumber == 0) partSoFar = {number, NameMatch::kPart, DecodeUserRecord(record)};
    }
    before += static_cast<std::int64_t>(block.count);
  }
  return partSoFar;
}

}  // namespace hgears
