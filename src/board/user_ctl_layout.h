#pragma once
// USER.CTL's 176-byte record as a layout of the layout engine, each field
// bound to the UserRecord member that holds it: the one account of the
// record that the codec (user_record_codec.h) reads and writes by, the inspector
// (hgears --show) reads, and the layout writer writes from a UserRecord.
// Texts are padded with zero bytes; the bytes hgears never reads are the
// record's zeros in a new record and kept as they are in a rewritten one.

#include <cstddef>
#include <cstdint>

#include "board/layout/record_codec.h"

namespace hgears {

// Where the name lies, which the user-base scan compares in place without
// decoding the record.
inline constexpr std::size_t kUserNameOffset = 1;
inline constexpr std::size_t kUserNameWidth = 31;

const layout::RecordLayout& UserCtlLayout();
// The record's fields read into a UserRecord, and written from one over a
// loaded record's bytes, the bytes no field binds kept.
UserRecord ReadUserCtlFields(const std::uint8_t* bytes);
void WriteUserCtlFieldsOver(const UserRecord& user, std::uint8_t* bytes);

}  // namespace hgears
