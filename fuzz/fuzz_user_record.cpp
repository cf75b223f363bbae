// Any bytes as a user base: the block reader hands out whole records only, and
// the lookup's texts and the DOOR.SYS built from any record stay well-formed
// (31 lines, whatever control bytes the record's texts hold).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/user_record_reader.h"
#include "doorif/caller/name_matcher.h"
#include "doorif/caller/user_base.h"
#include "doorif/dropfiles/door_sys.h"
#include "platform/host/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: the block size (one record up to a few, cut anywhere); second:
  // length of the caller's name; then the name and the file.
  const std::size_t blockSize = 1 + data[0] * 3;
  const std::size_t nameLength = std::min<std::size_t>(data[1] % 40, size - 2);
  const std::string caller(reinterpret_cast<const char*>(data + 2), nameLength);
  const std::uint8_t* bytes = data + 2 + nameLength;
  const std::size_t length = size - 2 - nameLength;

  const int fd = memfd_create("user.ctl", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (length > 0 && write(fd, bytes, length) != static_cast<ssize_t>(length)) std::abort();
  platform::File file(fd, "USER.CTL");
  file.Seek(0);
  hgears::UserRecordReader reader(file, blockSize);
  std::size_t count = 0;
  const hgears::NameMatcher matcher(caller);
  while (const std::uint8_t* record = reader.Next()) {
    ++count;
    const hgears::UserRecord user = hgears::DecodeUserRecord(record);
    // The scan's quick pass never passes over a record that matches.
    if (hgears::MatchName(caller, record) != hgears::NameMatch::kNone &&
        matcher.FirstCandidate(record, record + hgears::kUserRecordSize) != record)
      std::abort();
    if (hgears::LastOnDate(user.lastCallDate).size() != 8) std::abort();
    if (hgears::PhoneText(user.phone).size() > 13) std::abort();
    hgears::CallState call;
    call.callerName = user.name;
    hgears::HostConfig host;
    hgears::SysopSettings settings;
    const std::string doorSys = hgears::BuildDoorSysGap(call, host, settings, user);
    if (doorSys.size() < 2 || doorSys.compare(doorSys.size() - 2, 2, "\r\n") != 0) std::abort();
    // Whatever the record holds, DOOR.SYS has its 31 lines and no other control byte.
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < doorSys.size(); ++i) {
      const auto byte = static_cast<std::uint8_t>(doorSys[i]);
      if (byte == '\r' && i + 1 < doorSys.size() && doorSys[i + 1] == '\n') {
        ++lineEnds;
        ++i;
      } else if (byte < 0x20 || byte == 0x7F) {
        std::abort();
      }
    }
    if (lineEnds != 31) std::abort();
  }
  if (count != length / hgears::kUserRecordSize) std::abort();
  const std::int64_t n = static_cast<std::int64_t>(caller.size()) - 3;
  const bool exists = n >= 1 && static_cast<std::size_t>(n) <= count;
  if ((reader.ReadRecord(n) != nullptr) != exists) std::abort();
  return 0;
}
