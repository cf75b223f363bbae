#pragma once
// Appending to the door log hgeardor.log in the host directory: one line per
// door start and per logout, in the record of board/door_log_record.h. It
// only grows; the log reporter ranks the doors from it.

#include <string>

namespace hgears {

struct Run;

// Kind "I" (door start) or "O" (logout), either case; any other kind writes
// nothing, and so does every kind when the settings keep no log. The file is
// created when missing and each record goes out in one append, after a line
// end when a failed write left the log's last line torn. A logout's record
// is the one LogoutDoor fixed in run.logout (when it did), and for a logout
// taken up again it goes in only when the log does not hold it yet.
void AppendDoorLog(Run& run, char kind);
// The door log of the host directory.
std::string DoorLogPath(const Run& run);

}  // namespace hgears
