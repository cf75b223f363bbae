/*
 * Compares what the drop files in the door directory say of the caller's line with the line the
 * runner has opened, so that a door is not started on a wrong handle. LineMismatch asks DOOR32.SYS
 * first, then BBSDEV.DRP. Each check takes its lines from FirstLines and gives nullopt when the
 * file agrees or is absent, otherwise the sentence with which the runner refuses the door.
 */
#include "doorif/runner/line_check.h"

#include <string_view>
#include <vector>

#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"

namespace hgears {

namespace {

// The first `count` lines of a drop file, without their line ends; nullopt
// when it is not there; a file that cannot be read gives no lines.
std::optional<std::vector<std::string>> FirstLines(const platform::FileSystem& files, const std::string& path,
                                                   std::size_t count) {
  if (!files.FileExists(path)) return std::nullopt;
  std::string text;
  try {
    text = files.ReadWholeFile(path);
  } catch (const platform::IoFailure&) {
    // Not nullopt, which would pass for an absent file and let the door start; with no lines the
    // callers' size checks refuse it.
    return std::vector<std::string>{};
  }
  std::vector<std::string> lines;
  std::string_view rest = text;
  while (lines.size() < count && !rest.empty()) {
    // A last line without a line end runs to the end of the text, so "2\r\n5" gives "2" and "5".
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    // Steps over the line feed too, but not past the end when there is none.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return lines;
}

std::string WhatTheDoorGets(const DoorLine& line) {
  switch (line.kind) {
    case DoorLine::Kind::kLocal:
      return "this is a local call (no caller's line; the door gets the terminal)";
    case DoorLine::Kind::kSocket:
      return "the caller's line is the socket at descriptor " + std::to_string(line.fd) + " (" + line.name + ")";
    case DoorLine::Kind::kDevice:
      return "the caller's line is the device " + line.name + " on standard input and output";
  }
  return {};
}

std::string Refusal(std::string_view file, const std::string& says, const DoorLine& line) {
  return std::string(file) + " says " + says + ", but " + WhatTheDoorGets(line) + ": the door is not started";
}

std::optional<std::string> Door32Mismatch(const platform::FileSystem& files, const std::string& directory,
                                          const DoorLine& line) {
  const auto lines = FirstLines(files, directory + "/DOOR32.SYS", 2);
  if (!lines) return std::nullopt;
  // The file is there but too short or unreadable, so nothing shows that it agrees with the line.
  if (lines->size() < 2) return "DOOR32.SYS cannot be read for its comm type and handle: the door is not started";
  const std::string& type = (*lines)[0];
  const std::string& handle = (*lines)[1];
  if (type == "0" && line.kind == DoorLine::Kind::kLocal) return std::nullopt;
  if (type == "1" && line.kind == DoorLine::Kind::kDevice) return std::nullopt;
  // The handle counts only for a socket and is compared as text: type 2 with handle 5 agrees with
  // descriptor 5, while 6 or "05" is refused.
  if (type == "2" && line.kind == DoorLine::Kind::kSocket && handle == std::to_string(line.fd)) return std::nullopt;
  // Reached only on disagreement; a comm type not known here is quoted as it stands.
  const std::string says = type == "0"   ? "a local call (comm type 0)"
                           : type == "1" ? "a serial line (comm type 1)"
                           : type == "2" ? "a socket at handle " + handle + " (comm type 2)"
                                         : "comm type \"" + type + "\"";
  return Refusal("DOOR32.SYS", says, line);
}

std::optional<std::string> BbsdevMismatch(const platform::FileSystem& files, const std::string& directory,
                                          const DoorLine& line) {
  const auto lines = FirstLines(files, directory + "/BBSDEV.DRP", 3);
  if (!lines) return std::nullopt;
  // Three lines are needed although the first is not looked at: the type is on the second, its
  // parameter on the third.
  if (lines->size() < 3) return "BBSDEV.DRP cannot be read for its communications type: the door is not started";
  const std::string& type = (*lines)[1];
  const std::string& parameter = (*lines)[2];
  if (type == "local" && line.kind == DoorLine::Kind::kLocal) return std::nullopt;
  // Standard input and output are the line for a socket as for a device.
  if (type == "stdio" && line.kind != DoorLine::Kind::kLocal) return std::nullopt;
  // A socket must match by number as well, since the door will use the descriptor named in the
  // file.
  if (type == "socket" && line.kind == DoorLine::Kind::kSocket && parameter == std::to_string(line.fd))
    return std::nullopt;
  const std::string says = type == "socket" ? "a socket at descriptor " + parameter
                           : type == "stdio" ? "the line on standard input and output"
                           : type == "local" ? "a local call"
                                             : "communications type \"" + type + "\"";
  return Refusal("BBSDEV.DRP", says, line);
}

}  // namespace

std::optional<std::string> LineMismatch(const platform::FileSystem& files, const std::string& directory,
                                        const DoorLine& line) {
  // The first disagreement is the one reported; BBSDEV.DRP is read only when DOOR32.SYS agrees or
  // is absent.
  if (auto mismatch = Door32Mismatch(files, directory, line)) return mismatch;
  return BbsdevMismatch(files, directory, line);
}

std::optional<std::string> FindBbsdevDrp(const platform::FileSystem& files, const std::string& directory) {
  const std::string path = directory + "/BBSDEV.DRP";
  if (!files.FileExists(path)) return std::nullopt;
  // The resolved host path, because the door receives it in BBSDEV_DRP and opens it by itself,
  // without this file system layer.
  return files.Resolve(path).hostPath;
}

}  // namespace hgears
