#pragma once
// The two callers the binary drop-file tests write for: a remote ANSI caller
// at 14400 on a port locked at 19200, and a caller at the local console; plus
// small helpers to spell expected bytes at the offsets of a layout.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/settings_record.h"
#include "board/user_record_codec.h"
#include "doorif/caller/call_state_builder.h"
#include "doorif/flow/host_config_loader.h"
#include "platform/host/clock.h"

namespace binary_drop_fixture {

// A user-record text field: the text, NUL-padded to the field's width.
inline std::string Field(std::string_view text, std::size_t width) {
  std::string field(text);
  // Resizing also cuts text longer than the width, and text that fills the width gets no NUL.
  // Field("SECRET", 21) gives 6 letters and 15 NULs.
  field.resize(width, '\0');
  return field;
}

struct Caller {
  hgears::CallState call;
  hgears::UserRecord user;
  hgears::SysopSettings settings;
  hgears::HostConfig host;
  std::string doorDirectory;
  platform::DateTime now;
};

inline Caller RemoteCaller() {
  Caller c;
  c.call.firstName = "John";
  c.call.lastName = "Doe";
  c.call.callerName = "JOHN DOE";
  c.call.callerBaud = 14400;
  c.call.portBaud = 19200;
  c.call.ansi = true;
  c.call.minutesAllowed = 45;
  c.call.minutesLeft = 40;
  c.call.minutesUsed = 15;
  c.call.logonTime = "13:05";
  // Must agree with logonTime by hand: 13:05 is 13 * 60 + 5 = 785.
  c.call.logonMinute = 785;
  c.call.clockTime = " 1:20";
  c.call.phoneText = "555-123-4567";
  c.call.lastOnDate = "12/20/91";
  c.call.recordNumber = 7;

  c.user.name = Field("JOHN DOE", 31);
  c.user.extraText = Field("01/15/90", 15);
  c.user.lastCallDate = Field("12-20-91", 9);
  c.user.lastOnTime = Field("21:30", 10);
  c.user.timesOn = 123;
  c.user.expert = 1;
  c.user.city = Field("Springfield, IL", 31);
  c.user.phone = Field("5551234567", 11);
  c.user.password = Field("SECRET", 21);
  c.user.screenLength = 24;
  c.user.uploadKb = 300;
  c.user.uploads = 12;
  c.user.downloadKb = 4500;
  c.user.downloads = 77;

  c.settings.boardName = "The Hatch BBS";
  c.settings.sysopFirstName = "Pat";
  c.settings.sysopLastName = "Keeper";
  c.settings.display = 1;
  c.settings.printer = 0;
  c.settings.pageBell = 1;
  c.settings.alarm = 0;
  c.settings.lockBaud = 19200;
  c.settings.standardSecurityLevel = 50;
  c.settings.hayes9600 = 1;

  c.host.hostDirectory = "C:\\GT\\";
  c.host.currentDirectory = "C:\\GT\\";
  c.host.portText = "2";
  c.host.portNumber = 2;
  c.host.nodeText = "3";

  c.doorDirectory = "C:\\DOORS\\GAME\\";
  // The fields run year, month, day, weekday with Sunday as 0, hour, minute, second: Saturday 21
  // December 1991, 13:20:09. That is 15 minutes after the logon, as minutesUsed says.
  c.now = platform::DateTime{1991, 12, 21, 6, 13, 20, 9, 0};
  return c;
}

inline Caller LocalCaller() {
  // Whatever is not set again below keeps its remote value, such as recordNumber 7 and minutesUsed
  // 15.
  Caller c = RemoteCaller();
  c.call.firstName = "Pat";
  c.call.lastName = ";";
  c.call.callerName = "PAT";
  c.call.callerBaud = 0;
  c.call.portBaud = 0;
  c.call.ansi = false;
  c.call.minutesAllowed = 60;
  c.call.minutesLeft = 58;
  c.call.logonTime = "09:00";
  c.call.logonMinute = 540;
  c.call.clockTime = " 9:02";
  c.call.phoneText = "555-9876";
  c.call.lastOnDate = "03/05/91";
  c.user.name = Field("PAT", 31);
  c.user.extraText = Field("", 15);
  c.user.lastOnTime = Field("", 10);
  c.user.timesOn = 1;
  c.user.expert = 0;
  c.user.city = Field("", 31);
  c.user.password = Field("", 21);
  c.user.screenLength = 0;
  c.user.uploadKb = 0;
  c.user.uploads = 0;
  c.user.downloadKb = 0;
  c.user.downloads = 0;
  c.settings.lockBaud = 0;
  c.settings.alarm = 1;
  c.settings.hayes9600 = 0;
  c.host.userBaseDirectory = "C:\\GT\\NET\\";
  c.host.nodeText = "1";
  c.host.portText = "1";
  c.now = platform::DateTime{1991, 3, 5, 2, 9, 2, 30, 0};
  return c;
}

// Expected bytes: a record of one fill byte with values placed at offsets.
class Expected {
 public:
  Expected(std::size_t size, char fill) : bytes_(size, fill) {}
  Expected& At(std::size_t offset, std::string_view bytes) {
    // Within the record this overwrites and keeps the length. Bytes that run past the end make the
    // string longer, so At(3, "ab") on 4 bytes leaves 5, and an offset beyond the end throws
    // std::out_of_range.
    bytes_.replace(offset, bytes.size(), bytes);
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Little-endian spellings of numbers.
inline std::string W(std::uint16_t v) {
  // The brace list takes both chars as they are, so a zero byte is kept: 0x1234 gives 34 12, and 7
  // gives 07 00.
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
inline std::string L(std::uint32_t v) {
  return W(static_cast<std::uint16_t>(v & 0xFFFF)) + W(static_cast<std::uint16_t>(v >> 16));
}
inline std::string Q(std::int64_t v) {
  // Going through the unsigned type keeps the two's complement bits, so -1 becomes eight FF bytes.
  const auto u = static_cast<std::uint64_t>(v);
  return L(static_cast<std::uint32_t>(u & 0xFFFFFFFF)) + L(static_cast<std::uint32_t>(u >> 32));
}
inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Lines of a CR LF text file.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& line : lines) s += line + "\r\n";
  return s;
}
inline void Repeat(std::vector<std::string>& lines, int count, const std::string& line) {
  lines.insert(lines.end(), static_cast<std::size_t>(count), line);
}

}  // namespace binary_drop_fixture
