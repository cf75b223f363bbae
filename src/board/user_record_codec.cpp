#include "board/user_record_codec.h"

#include <cstring>

#include "board/layout/layout_writer.h"
#include "board/user_ctl_layout.h"

namespace hgears {

UserRecord DecodeUserRecord(const std::uint8_t* record) { return ReadUserCtlFields(record); }

std::array<std::uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& user) {
  const std::string bytes =
      layout::WriteRecord(UserCtlLayout(), {layout::NoCall(), layout::NoHost(), layout::NoSettings(), user});
  std::array<std::uint8_t, kUserRecordSize> record{};
  std::memcpy(record.data(), bytes.data(), record.size());
  return record;
}

std::array<std::uint8_t, kUserRecordSize> EncodeUserRecordOver(const UserRecord& user, const std::uint8_t* original) {
  std::array<std::uint8_t, kUserRecordSize> record{};
  std::memcpy(record.data(), original, record.size());
  WriteUserCtlFieldsOver(user, record.data());
  return record;
}

}  // namespace hgears
