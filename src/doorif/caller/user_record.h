#pragma once
// The 176-byte form of a user record (the record is in records/user_record.h).

#include <array>
#include <cstdint>

#include "doorif/records/user_record.h"

namespace hgears {

UserRecord DecodeUserRecord(const std::uint8_t* record);
// The 176 bytes of a record (unused bytes 0); used by the tests and the board maker.
std::array<std::uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& user);

}  // namespace hgears
