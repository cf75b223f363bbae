#pragma once
// Changes to the host's user base USER.CTL, for the sysop's user-base tool:
// records added at the end, changed in place, and removed by clearing them
// where they stand. Every change is made under the write lock on the first
// record, the region a node's lookup locks while it reads in network mode,
// so that such a lookup never reads a record half written; each record goes
// out in one write.
//
// No record ever moves: the name index and the drop files (and the doors
// that keep data of their own by it) know a user by record number. A removed
// user's record stays as 176 NUL bytes, a record whose empty name no caller
// matches, and is not given to the next user added.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/user_record_codec.h"
#include "platform/host/file_system.h"

namespace hgears {

// The user base a node with this host directory looks callers up in: the
// LR directory's in network mode (LR set and the settings' switch K on),
// else the host directory's. Both directories end in their separator.
std::string UserBasePath(const std::string& hostDirectory, const std::string& userBaseDirectory,
                         bool recognizeNetwork);

// Whether a record is a removed one (every byte 0).
bool IsRemovedRecord(const std::uint8_t* record);

// Whether the record's name, without its NUL and blank padding, is `name`,
// letters a to z compared in upper case.
bool HoldsName(const std::uint8_t* record, std::string_view name);

class UserBaseEditor {
 public:
  enum class Access { kRead, kWrite };

  // Opens the user base; for kWrite a missing one is created empty, readable
  // and writable by its user and group alone (mode 0660).
  UserBaseEditor(const platform::FileSystem& files, std::string pathText, Access access);

  // Takes the lock of the first record (a read lock for kRead), trying
  // again every `poll` until `patience` has passed; false when it stayed
  // taken. Released when the editor goes.
  bool Lock(std::chrono::milliseconds patience, std::chrono::milliseconds poll = std::chrono::milliseconds(50));

  // Calls `visit` with each whole record and its number, in file order.
  void ForEachRecord(const std::function<void(std::int64_t number, const std::uint8_t* record)>& visit);
  // The numbers of the records that hold the name (see HoldsName).
  std::vector<std::int64_t> FindName(std::string_view name);
  // Record n (1-based), nullopt when the file holds no record n.
  std::optional<std::array<std::uint8_t, kUserRecordSize>> ReadRecord(std::int64_t number);

  // Bytes after the last whole record (a torn record), which a new record
  // would be glued to: the tool refuses to add then.
  std::uint64_t TrailingBytes();
  // Appends the record; its number.
  std::int64_t AppendRecord(const std::array<std::uint8_t, kUserRecordSize>& record);
  // Writes record n in place.
  void WriteRecord(std::int64_t number, const std::array<std::uint8_t, kUserRecordSize>& record);

  const std::string& PathText() const { return pathText_; }

 private:
  std::string pathText_;
  platform::File file_;
};

}  // namespace hgears
