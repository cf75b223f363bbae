#pragma once
// The 176-byte form of a user record (the record is in board/records/user_record.h),
// read and written by its layout (user_ctl_layout.h).

#include <array>
#include <cstdint>

#include "board/records/user_record.h"

namespace hgears {

UserRecord DecodeUserRecord(const std::uint8_t* record);
// The 176 bytes of a record (unused bytes 0); used by the tests and the board maker.
std::array<std::uint8_t, kUserRecordSize> EncodeUserRecord(const UserRecord& user);
// The record with the fields of `user`, and every byte the system does not
// read (the layout's "(not read)" bytes, which the host may use) as `original`
// holds it: what a change to a record writes back.
std::array<std::uint8_t, kUserRecordSize> EncodeUserRecordOver(const UserRecord& user, const std::uint8_t* original);

}  // namespace hgears
