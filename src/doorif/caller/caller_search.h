#pragma once
// The search of the user base for the caller's record, and nothing else: it
// shows nothing and sends nothing, so the flow (FindCaller) decides when the
// status box and the caller banner go out around its two steps. First the
// record the name index holds, then, when that is not the caller's whole
// name, a scan of the file from its first record.

#include <cstdint>
#include <string_view>

#include "board/user_record_codec.h"
#include "board/user_record_reader.h"
#include "doorif/caller/name_matcher.h"
#include "doorif/caller/user_base.h"

namespace hgears {

// A record found, and how its name holds the caller's.
struct FoundRecord {
  std::int32_t recordNumber = 0;  // 1-based; 0: none
  NameMatch match = NameMatch::kNone;
  UserRecord user;  // decoded only when a record was found
};

class CallerSearch {
 public:
  CallerSearch(UserBase& base, std::string_view upperName);

  // The record the name index holds, if its name holds the caller's.
  FoundRecord IndexedRecord(std::int32_t recordNumber);
  // The scan: the first record that holds the caller's whole name, else
  // `partSoFar` when it found one, else the first that holds the name as
  // whole words of a longer one.
  FoundRecord Scan(FoundRecord partSoFar);

 private:
  UserRecordReader records_;
  NameMatcher matcher_;
};

}  // namespace hgears
