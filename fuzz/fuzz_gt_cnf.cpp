// GT.CNF of any content: the line reader never crashes and keeps its limits.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/gt_cnf_reader.h"
#include "common/integer_rule.h"

// Rewinds an in-memory copy of the input and lets the reader pass each key and value to a callback
// that traps on oversized ones; the integer conversion is run only to see that it finishes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = memfd_create("gt.cnf", 0);
  if (fd < 0) return 0;
  if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  lseek(fd, 0, SEEK_SET);
  platform::File file(fd, "GT.CNF");
  common::ReadGtCnf(file, [&](std::string_view key, std::string_view value) {
    if (key.size() > 2 || value.size() > 255) __builtin_trap();
    (void)common::Integer16Of(value);
  });
  return 0;
}
