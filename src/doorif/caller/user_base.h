#pragma once
// Finding the caller in the host's user base USER.CTL: the record kept in the
// name index is tried first, else the whole file is scanned. In network mode
// the file is shared and its first record locked while it is read, so that
// the lookups of several nodes take turns.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/file_system.h"

namespace hgears {

struct Run;

// The open user base and the directory it was opened from (with its separator).
struct UserBase {
  platform::File file;
  std::string directory;
  bool locked = false;
};

// Finds the caller, fills run.user, completes run.call (callerName,
// phoneText, lastOnDate, recordNumber), sends the caller banner and writes the
// caller's lines into the status box. A record that holds the caller's name
// only as a part of its own (kPart below) gives run.user a blank password,
// and the box says so. Ends the run with exit code 1 when the caller is not
// found or the user base cannot be locked.
void FindCaller(Run& run);

// Opens USER.CTL (sets run.networkMode); in network mode it is locked, and
// nullopt means the lock was refused 30 times (the failure line is written).
std::optional<UserBase> OpenUserBase(Run& run);
// Unlocks (reporting a refused unlock, the run goes on) and closes.
void CloseUserBase(Run& run, UserBase& base);

// The record number kept in hgears.ndx; a missing or damaged index is
// recreated holding 0.
std::int32_t ReadNameIndex(Run& run);
// Replaces hgears.ndx with the number (0 when it is not positive).
void WriteNameIndex(Run& run, std::int32_t recordNumber);
// The value of an index file's bytes: only a file of exactly one 4-byte
// record holds one.
std::optional<std::int32_t> NameIndexValue(std::string_view bytes);

// How a record's name holds the caller's name.
enum class NameMatch {
  kNone,
  kPart,   // whole words of a longer name: JOHN DOE in JOHN DOE JR or BIG JOHN DOE,
           // never BOB SMITH in BOB SMITHERS
  kWhole,  // the record's whole name, followed by nothing but NUL or blank padding
};

// Whether the upper-cased caller name occurs in the record's name (all 31
// characters, padding included), upper-cased, at word edges (it starts the
// name or follows a blank, and ends the name or stands before a blank or the
// NUL padding), and whether it is the whole name. `upperCallerName` is
// already upper case. An empty name, or one of blanks only, matches no record.
NameMatch MatchName(std::string_view upperCallerName, const std::uint8_t* record);

// The phone field trimmed of blanks, without NULs, with dashes in a 7- or
// 10-digit number.
std::string PhoneText(std::string_view phone);
// MM/DD/YY from the 9-character last-call date; a blank first character is 0.
std::string LastOnDate(std::string_view lastCallDate);

}  // namespace hgears
