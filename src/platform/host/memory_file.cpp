/*
 * Copies the bytes into an anonymous memfd, then rewinds it, because writing leaves the offset at
 * the end.
 */
#include "platform/host/memory_file.h"

#include <sys/mman.h>

#include "platform/host/descriptor_writes.h"

namespace platform {

std::optional<File> MemoryFile(std::string_view bytes, const char* name) {
  const int fd = memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return std::nullopt;
  File file(fd, name);
  if (WriteAllTo(fd, bytes) != 0) return std::nullopt;
  file.Seek(0);
  return file;
}

}  // namespace platform
