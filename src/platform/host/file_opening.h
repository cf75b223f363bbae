#pragma once
// Opening a host path under the link rule, on descriptors rather than names.
// The path is walked from the host root one component at a time, each opened
// with O_NOFOLLOW from the descriptor of the directory before it, and a
// symbolic link met on the way or at the name itself is followed only when
// it belongs to the running user or to the owner of the directory holding
// it (the kernel's rule for sticky directories). Its owner is told from the
// link that was opened and its destination read from that same link, so a
// name swapped between a look and an open is never taken for what was
// looked at.

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::host {

// A descriptor, closed when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept;
  Descriptor& operator=(Descriptor&& other) noexcept;
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor();

  int Get() const { return fd_; }
  int Release();
  // Closes it now (nothing when it is empty).
  void Close();
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Closes a descriptor that no Descriptor holds.
void CloseDescriptor(int fd);

// A link the rule does not follow: where it lies and whose it is.
struct RefusedLink {
  std::string path;
  uid_t owner = 0;
  // What the explanation line of a refusal adds after the link's path:
  // " (a symbolic link owned by uid 1002; only links of this user or of the
  // directory's owner are followed)".
  std::string Note() const;
};

// What an open under the rule gave.
struct Opening {
  Descriptor fd;  // empty when nothing was opened
  int error = 0;  // the host's errno when nothing was opened and no link was refused
  std::optional<RefusedLink> refused;
  // The refused link is the name itself, not a directory on its way.
  bool refusedAtName = false;
  // The host path of what was opened, or of where the walk stopped.
  std::string path;
};

// Symbolic links followed for one path before it counts as a loop.
constexpr int kMaxLinksFollowed = 40;

// Whether a link, as fstat of the link itself gives it, may be followed out
// of the directory whose descriptor is `directory`.
bool MayFollow(const struct stat& link, int directory);

// The text of the link whose O_PATH descriptor is `link`; empty, errno set,
// when it cannot be read.
std::string LinkText(int link);

// The directory at an absolute host path, as an O_PATH descriptor.
Opening OpenDirectory(const std::string& hostPath);

// The directory holding where a link's text leads, the link lying in
// `directory` (at `directoryPath`); `name` is set to the last component of
// the text. `links` counts the links followed so far.
Opening OpenLinkDirectory(int directory, const std::string& directoryPath, const std::string& text,
                          std::string& name, int& links);

// `name` in `directory` opened with `flags` (O_NOFOLLOW, O_CLOEXEC and
// O_NOCTTY added) and `mode`, a link at the name followed under the rule.
Opening OpenInDirectory(int directory, const std::string& directoryPath, const std::string& name, int flags,
                        mode_t mode, int& links);

// An absolute host path opened so; the two above in one.
Opening OpenPath(const std::string& hostPath, int flags, mode_t mode = 0666);

}  // namespace platform::host
