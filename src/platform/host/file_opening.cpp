/*
 * Opens host paths one component at a time, deciding at each symbolic link whether to follow it.
 * OpenPath has OpenLinkDirectory split off the last component and reach its directory through
 * Walk, and OpenInDirectory then opens the name there. A link at the name sends its text through
 * the same two steps, starting from the directory that holds it. One count of links is passed by
 * reference through all of this, so a loop ends. A failed open comes back in the Opening as an
 * errno or a refused link.
 */
#include "platform/host/file_opening.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/host_names.h"

namespace platform::host {

Descriptor::Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten; the self test keeps a
    // self-move from closing it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

Descriptor::~Descriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int Descriptor::Release() { return std::exchange(fd_, -1); }

void Descriptor::Close() {
  // Emptied in the same step, so the destructor does not close a number that may have been reused
  // since.
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void CloseDescriptor(int fd) { ::close(fd); }

std::string RefusedLink::Note() const {
  return " (a symbolic link owned by uid " + std::to_string(owner) +
         "; only links of this user or of the directory's owner are followed)";
}

bool MayFollow(const struct stat& link, int directory) {
  if (link.st_uid == ::geteuid()) return true;
  struct stat status {};
  return ::fstat(directory, &status) == 0 && status.st_uid == link.st_uid;
}

std::string LinkText(int link) {
  std::vector<char> buffer(256);
  for (;;) {
    // An empty name reads the link the descriptor itself is (O_PATH).
    const ssize_t length = ::readlinkat(link, "", buffer.data(), buffer.size());
    if (length < 0) return {};
    // readlinkat cuts a long text short without an error, so a full buffer may hold only part of
    // it: 300 bytes fill the first 256 and are read again with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      // Callers take an empty text as a failure and report errno, which must not be an older
      // value.
      if (length == 0) errno = ENOENT;
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    }
    buffer.resize(buffer.size() * 2);
  }
}

namespace {

// O_PATH with O_NOFOLLOW gives a descriptor of a link itself, to be examined without following it.
constexpr int kPathFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;

// A name that keeps changing kind while it is opened (a link, then a file,
// then a link again) is looked at this often before the open gives up.
constexpr int kSwapAttempts = 100;

Opening Failed(int error, std::string path) {
  Opening opening;
  opening.error = error;
  opening.path = std::move(path);
  return opening;
}

Opening Refused(std::string path, uid_t owner, bool atName) {
  Opening opening;
  // The path is copied here and moved only below; error stays 0, which tells a refusal from a host
  // failure.
  opening.refused = RefusedLink{path, owner};
  opening.refusedAtName = atName;
  opening.path = std::move(path);
  return opening;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

Descriptor Root() { return Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)); }

// Walks the directories of `text` from `current` (the directory at
// `currentPath`): the descriptor of the last one. An absolute text starts
// at the host root.
Opening Walk(Descriptor current, std::string currentPath, std::string_view text, int& links) {
  if (!text.empty() && text.front() == '/') {
    current = Root();
    currentPath = "/";
  }
  if (!current) return Failed(errno, currentPath);
  std::size_t position = 0;
  while (position <= text.size()) {
    std::size_t next = text.find('/', position);
    if (next == std::string_view::npos) next = text.size();
    const std::string component(text.substr(position, next - position));
    position = next + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      // The kernel's parent of where the walk is, whatever link led there.
      Descriptor parent(::openat(current.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!parent) return Failed(errno, currentPath);
      current = std::move(parent);
      // Links followed so far were replaced by where they led, so the text stays in step with the
      // kernel's parent: /data/bbs gives /data, and / stays /.
      currentPath = ParentOf(currentPath);
      continue;
    }
    const std::string nextPath = Join(currentPath, component);
    Descriptor entry(::openat(current.Get(), component.c_str(), kPathFlags));
    struct stat status {};
    if (!entry || ::fstat(entry.Get(), &status) != 0) return Failed(errno, nextPath);
    if (S_ISLNK(status.st_mode)) {
      if (!MayFollow(status, current.Get())) return Refused(nextPath, status.st_uid, false);
      if (++links > kMaxLinksFollowed) return Failed(ELOOP, nextPath);
      const std::string destination = LinkText(entry.Get());
      if (destination.empty()) return Failed(errno, nextPath);
      Descriptor here(::fcntl(current.Get(), F_DUPFD_CLOEXEC, 0));
      // A relative text starts at the directory holding the link, so the nested walk gets a
      // duplicate of it: in /srv, a link to ../data/bbs goes up to / and down to /data/bbs, where
      // this walk goes on.
      Opening led = Walk(std::move(here), currentPath, destination, links);
      if (!led.fd) return led;
      current = std::move(led.fd);
      currentPath = std::move(led.path);
      continue;
    }
    if (!S_ISDIR(status.st_mode)) return Failed(ENOTDIR, nextPath);
    current = std::move(entry);
    currentPath = nextPath;
  }
  Opening opening;
  opening.fd = std::move(current);
  opening.path = std::move(currentPath);
  return opening;
}

}  // namespace

Opening OpenDirectory(const std::string& hostPath) {
  int links = 0;
  // The last component is walked too, so it must be a directory or a link that leads to one.
  return Walk(Root(), "/", hostPath, links);
}

Opening OpenLinkDirectory(int directory, const std::string& directoryPath, const std::string& text,
                          std::string& name, int& links) {
  std::string_view rest(text);
  while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
  const std::size_t slash = rest.rfind('/');
  name = slash == std::string_view::npos ? std::string(rest) : std::string(rest.substr(slash + 1));
  if (name.empty()) name = ".";  // a link to the root
  // The slash is kept: for /bbs the way is "/", which starts Walk at the root, while the empty way
  // of a plain bbs means `directory` itself.
  const std::string_view way = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash + 1);
  return Walk(Descriptor(::fcntl(directory, F_DUPFD_CLOEXEC, 0)), directoryPath, way, links);
}

Opening OpenInDirectory(int directory, const std::string& directoryPath, const std::string& name, int flags,
                        mode_t mode, int& links) {
  const std::string path = Join(directoryPath, name);
  for (int attempt = 0; attempt < kSwapAttempts; ++attempt) {
    Descriptor opened(::openat(directory, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode));
    // Other opens fail at a link with ELOOP; O_PATH opens the link itself,
    // which is then looked at as it is.
    Descriptor link;
    if (opened && (flags & O_PATH) == 0) {
      Opening opening;
      opening.fd = std::move(opened);
      opening.path = path;
      return opening;
    }
    if (opened) {
      link = std::move(opened);
    } else if (errno == ELOOP) {
      link = Descriptor(::openat(directory, name.c_str(), kPathFlags));
    } else {
      return Failed(errno, path);
    }
    struct stat status {};
    if (!link || ::fstat(link.Get(), &status) != 0) {
      if (errno == ENOENT) continue;  // gone again: open anew
      return Failed(errno, path);
    }
    if (!S_ISLNK(status.st_mode)) {
      if ((flags & O_PATH) == 0) continue;  // no link any more: open anew
      Opening opening;
      opening.fd = std::move(link);
      opening.path = path;
      return opening;
    }
    if (!MayFollow(status, directory)) return Refused(path, status.st_uid, true);
    if (++links > kMaxLinksFollowed) return Failed(ELOOP, path);
    const std::string destination = LinkText(link.Get());
    if (destination.empty()) return Failed(errno, path);
    std::string last;
    Opening led = OpenLinkDirectory(directory, directoryPath, destination, last, links);
    if (!led.fd) return led;
    // `led` keeps the directory open during the nested call. The flags are passed on unchanged, so
    // with O_CREAT a link to a missing name creates the file where the link leads.
    return OpenInDirectory(led.fd.Get(), led.path, last, flags, mode, links);
  }
  return Failed(ELOOP, path);
}

Opening OpenPath(const std::string& hostPath, int flags, mode_t mode) {
  std::string name;
  int links = 0;
  Descriptor root = Root();
  if (!root) return Failed(errno, hostPath);
  // The host path is treated like the text of a link lying in the root, so the same split serves
  // both.
  Opening directory = OpenLinkDirectory(root.Get(), "/", hostPath, name, links);
  if (!directory.fd) return directory;
  return OpenInDirectory(directory.fd.Get(), directory.path, name, flags, mode, links);
}

}  // namespace platform::host
