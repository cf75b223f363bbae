#include "doorif/runner/door_line.h"

#include <cstring>

#include "platform/host/com_lines.h"
#include "platform/host/connection_watch.h"
#include "platform/host/descriptor_transfers.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/file_facts.h"

namespace hgears {

std::optional<DoorLine> OpenDoorLine(const std::string& setting, std::string& error) {
  DoorLine line;
  line.name = setting;
  if (setting.empty()) return line;
  if (platform::NamesDescriptor(setting)) {
    const std::optional<int> fd = platform::InheritedDescriptor(setting);
    if (!fd || !platform::IsOpenDescriptor(*fd)) {
      error = "the caller's line " + setting + " is no open descriptor";
      return std::nullopt;
    }
    line.fd = *fd;
    line.kind = platform::IsSocket(*fd) ? DoorLine::Kind::kSocket : DoorLine::Kind::kDevice;
    return line;
  }
  // A device the door start opened and closed again with DTR kept up: the
  // door gets it as its standard input and output, blocking as a door expects.
  int openError = 0;
  const std::optional<int> fd = platform::OpenLineDevice(setting, &openError);
  if (!fd) {
    error = "the caller's line " + setting + " cannot be opened: " + std::strerror(openError);
    return std::nullopt;
  }
  line.fd = *fd;
  line.kind = DoorLine::Kind::kDevice;
  return line;
}

void TellCaller(const DoorLine& line, std::string_view text) {
  const int fd = line.kind == DoorLine::Kind::kLocal ? platform::kStandardOutput : line.fd;
  // A second at most for the line to take it; a caller who reads nothing
  // cannot hold the logout back.
  platform::OfferBytes(fd, text, std::chrono::milliseconds(1000), line.kind == DoorLine::Kind::kSocket);
}

}  // namespace hgears
