#pragma once
// What the PCBoard 12 and 14 layouts share: the values of their USERS
// records, which hold the sysop's record first and then the caller's.

#include <string>
#include <string_view>

#include "board/layout/layout.h"
#include "board/layout/layout_writer.h"
#include "common/product.h"
#include "doorif/dropfiles/values.h"

namespace hgears::pcboard {

// The maker-identification text of a USERS record (at most 30 characters).
inline constexpr std::string_view kPcboardMakerText = "GT Power door interface";

inline std::string_view ProductText(const layout::Sources&) {
  static const std::string text = std::string(common::kProductName) + " " + std::string(common::kVersion);
  return text;
}

// USERS record 0 is the sysop's, record 1 the caller's; they differ only in
// the name, the city and the password.
inline std::string RecordName(const layout::Sources& s) {
  return s.record == 0 ? layout::values::SysopName(s) : s.call.callerName;
}
inline std::string_view PasswordOrSysop(const layout::Sources& s) {
  return s.record == 0 ? std::string_view("SYSOP") : layout::values::RecordPassword(s);
}

// The user file as PCBOARD.DAT names it. Without a door directory the files
// are in the current directory, and the door is told that directory.
inline std::string UsersPath(const layout::Sources& s) {
  return (s.doorDirectory.empty() ? s.host.currentDirectory : std::string(s.doorDirectory)) + "USERS";
}

// USERS: the sysop's record, then the caller's.
inline std::string SysopThenCaller(const layout::RecordLayout& layout, const layout::Sources& sources) {
  layout::Sources caller = sources;
  caller.record = 1;
  return layout::WriteRecord(layout, sources) + layout::WriteRecord(layout, caller);
}

}  // namespace hgears::pcboard
