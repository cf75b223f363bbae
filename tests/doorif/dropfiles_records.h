#pragma once
// The two callers the text drop-file tests write files for: a remote ANSI caller
// at 2400 on COM2 and the sysop at the local console; and line helpers.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "board/settings_record.h"
#include "board/user_record_codec.h"
#include "doorif/caller/call_state_builder.h"
#include "doorif/flow/host_config_loader.h"
#include "support/board/host_builder.h"

namespace dropfiles_test {

struct Records {
  hgears::CallState call;
  hgears::HostConfig host;
  hgears::SysopSettings settings;
  hgears::UserRecord user;
};

inline Records RemoteAnsiCaller() {
  Records r;
  r.call.firstName = "John";
  r.call.lastName = "Doe";
  r.call.callerName = "JOHN DOE";
  r.call.callerBaud = 2400;
  r.call.portBaud = 2400;
  r.call.ansi = true;
  r.call.minutesAllowed = 55;
  r.call.minutesLeft = 45;
  r.call.minutesUsed = 10;
  r.call.logonTime = "14:00";
  r.call.logonMinute = 840;
  r.call.clockTime = " 2:10";
  r.call.phoneText = "555-123-4567";
  r.call.lastOnDate = "12/20/91";
  r.call.recordNumber = 3;
  r.host.hostDirectory = "C:\\GT\\";
  r.host.portText = "2";
  r.host.portNumber = 2;
  r.host.nodeText = "1";
  r.settings.boardName = "The Hatch";
  r.settings.sysopFirstName = "Ada";
  r.settings.sysopLastName = "Byron";
  r.settings.standardSecurityLevel = 50;
  r.user = board::User("JOHN DOE", "ANYTOWN, USA");
  return r;
}

// The sysop at the console: no speed, no ANSI, the caller file's last name ";".
inline Records LocalCaller() {
  Records r = RemoteAnsiCaller();
  r.call.firstName = "SYSOP";
  r.call.lastName = "";
  r.call.callerName = "SYSOP";
  r.call.callerBaud = 0;
  r.call.portBaud = 0;
  r.call.ansi = false;
  r.call.minutesLeft = 60;
  r.call.minutesUsed = 0;
  r.call.logonTime = "09:05";
  r.call.logonMinute = 545;
  r.call.clockTime = " 9:05";
  r.user = board::User("SYSOP", "");
  return r;
}

// The expected bytes of a file of the given lines, each ended by CR LF.
inline std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string bytes;
  for (auto line : lines) {
    bytes.append(line);
    bytes.append("\r\n");
  }
  return bytes;
}

// The lines of a drop file; fails the test when the bytes do not end in CR LF
// or hold a bare CR or LF.
inline std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line has no CR LF: " << bytes.substr(start);
      break;
    }
    std::string line = bytes.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in " << line;
    lines.push_back(std::move(line));
    start = end + 2;
  }
  return lines;
}

// Line n (1-based) of a drop file.
inline std::string LineOf(const std::string& bytes, std::size_t n) {
  auto lines = LinesOf(bytes);
  if (n == 0 || n > lines.size()) {
    ADD_FAILURE() << "no line " << n << " in a file of " << lines.size();
    return {};
  }
  return lines[n - 1];
}

}  // namespace dropfiles_test
