#pragma once
// Test conveniences over the board module's writers (board/board_files_writer.h):
// users with the usual test values, and a user base written from their
// records.

#include <string>
#include <vector>

#include "board/board_files_writer.h"
#include "board/user_record_codec.h"

namespace board {

// A user record with the usual test values for a name.
hgears::UserRecord User(std::string name, std::string city = "ANYTOWN, USA");

// The USER.CTL bytes of the records, in order.
std::string UserBaseBytes(const std::vector<hgears::UserRecord>& users);

// Writes USER.CTL of the records into `directory` (a host path with a
// trailing "/"), replacing it.
void WriteUserBase(const std::string& directory, const std::vector<hgears::UserRecord>& users);

}  // namespace board
