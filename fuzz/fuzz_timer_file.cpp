// Any bytes as the door timer file: the start time read from it, and the
// minutes to any logout time, keep the door log's form (at most five digits,
// never 0 minutes); the lines a stopped logout noted in it are read whole or
// not at all.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "doorif/doorlog/door_timer.h"
#include "platform/host/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("hgeardor.tim", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  platform::File file(fd, "hgeardor.tim");
  file.Seek(0);
  const hgears::DoorStart start = hgears::ReadDoorTimer(file);
  // At most three characters of each line: -99 to 999.
  if (start.hour < -99 || start.hour > 999 || start.minute < -99 || start.minute > 999) std::abort();
  for (int hour : {0, 12, 23}) {
    for (int minute : {0, 59}) {
      const std::string text = hgears::DoorMinutesText(hgears::DoorMinutes(start, hour, minute));
      if (text.empty() || text.size() > 5 || text == "0") std::abort();
    }
  }
  // The lines a stopped logout noted are taken whole or not at all: written
  // back with the start, they read the same, and so does the start.
  if (const std::optional<hgears::LogoutLines> noted = hgears::ReadRecordedLogout(file)) {
    const std::string text = hgears::DoorTimerText(start, &*noted);
    const int again = memfd_create("hgeardor.tim", MFD_CLOEXEC);
    if (again < 0) return 0;
    if (write(again, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
    platform::File copy(again, "hgeardor.tim");
    copy.Seek(0);
    const hgears::DoorStart startAgain = hgears::ReadDoorTimer(copy);
    const std::optional<hgears::LogoutLines> back = hgears::ReadRecordedLogout(copy);
    if (startAgain.hour != start.hour || startAgain.minute != start.minute || !back ||
        back->doorNumber != noted->doorNumber || back->doorMinutesText != noted->doorMinutesText ||
        back->consoleLine != noted->consoleLine || back->hostLogLine != noted->hostLogLine ||
        back->doorLogRecord != noted->doorLogRecord || back->hostLogSize != noted->hostLogSize ||
        back->doorLogSize != noted->doorLogSize)
      std::abort();
  }
  return 0;
}
