/*
 * Maps a COM number to a host line through environment variables, then helps put the resulting
 * text to use: it either names a descriptor this process already holds, which is parsed and
 * checked, or a path to open. No state is kept between calls.
 */
#include "platform/host/com_lines.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace platform {

std::string ComLineName(const Environment& environment, int com) {
  return environment.Get("HGEARS_COM" + std::to_string(com)).value_or("/dev/ttyS" + std::to_string(com - 1));
}

namespace {

// A variable set to empty text counts as not set.
bool ComLineSet(const Environment& environment, int com) {
  const std::optional<std::string> line = environment.Get("HGEARS_COM" + std::to_string(com));
  return line && !line->empty();
}

}  // namespace

std::vector<int> OtherComLinesSet(const Environment& environment, int com) {
  std::vector<int> others;
  if (com < 1 || com > 4 || ComLineSet(environment, com)) return others;
  for (int other = 1; other <= 4; ++other) {
    if (other != com && ComLineSet(environment, other)) others.push_back(other);
  }
  return others;
}

std::optional<int> InheritedDescriptor(const std::string& where) {
  constexpr std::string_view prefix = "fd:";
  if (where.size() <= prefix.size() || where.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  int fd = -1;
  const char* first = where.data() + prefix.size();
  const char* last = where.data() + where.size();
  const auto [end, error] = std::from_chars(first, last, fd);
  // Digits must fill the rest: "fd:3" gives 3, while "fd:3x" stops short of `last` and "fd:-1" is
  // negative, so both are refused.
  if (error != std::errc() || end != last || fd < 0) return std::nullopt;
  return fd;
}

bool NamesDescriptor(const std::string& where) { return where.rfind("fd:", 0) == 0; }

std::optional<int> InheritedSocket(const std::string& where) {
  const std::optional<int> fd = InheritedDescriptor(where);
  struct stat status {};
  if (!fd || fstat(*fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
  return fd;
}

std::optional<int> OpenLineDevice(const std::string& path, int* error) {
  // Non-blocking for the open alone, which could otherwise wait for a carrier; the flag is cleared
  // below.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // The caller now owns the descriptor and closes it.
  return fd;
}

}  // namespace platform
