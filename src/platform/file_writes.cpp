// Writing the host's files so that nothing is lost: a file the programs
// replace is replaced whole or not at all, and an appended record never runs
// on from a line a failed write left torn.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/host_names.h"
#include "platform/run_ended.h"

namespace platform {

namespace {

// The new file is renamed over the old one without a sync of its bytes
// first. What must never leave a part file is a killed run or a full disk,
// and the rename alone sees to both: the page cache outlives a killed
// process, and a full disk fails the write before anything is renamed. A
// sync would add about a millisecond to every door start for power-loss
// safety that nothing asks of a door start.

// Room left in a host name for the temporary's own prefix and suffix.
constexpr std::size_t kTemporaryNameRoom = 200;

// A temporary this old was left by a run that was killed or lost its power.
// A live run renames its temporary within milliseconds, but the age is told
// from a modification time that another node's clock may have set, on a
// network share minutes or hours off ours; a day keeps every write in
// progress safe from being taken away.
constexpr std::time_t kStaleTemporarySeconds = 24 * 60 * 60;

// The random part of a temporary's name, in hexadecimal digits.
constexpr std::size_t kRandomDigits = 16;

// Names tried for a temporary before its creation is given up.
constexpr int kTemporaryAttempts = 100;

// Symbolic links followed from one name before it counts as a loop.
constexpr int kMaxLinksFollowed = 40;

std::string DirectoryOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

std::string NameOf(const std::string& hostPath) { return hostPath.substr(hostPath.rfind('/') + 1); }

// The last component of a path text as the program spelled it; empty when it
// is none a file can take ("." or "..").
std::string SpelledName(std::string_view pathText) {
  const bool dos = IsDosForm(pathText);
  if (dos && pathText.size() >= 2 && pathText[1] == ':') pathText.remove_prefix(2);
  const std::size_t separator = pathText.find_last_of(dos ? "\\/" : "/");
  std::string name(separator == std::string_view::npos ? pathText : pathText.substr(separator + 1));
  return name == "." || name == ".." ? std::string() : name;
}

// What one reading of a directory tells a replacement of `name`: the
// entries whose names differ from it in letter case only (when asked for),
// and what killed runs left of earlier replacements of the same name.
struct DirectoryScan {
  std::vector<std::string> twins;
  std::vector<std::string> staleTemporaries;
};

// ".DOOR.SYS.hg": how the temporaries for a file's name begin; the random
// part and ".tmp" follow.
std::string TemporaryStem(const std::string& name) {
  std::string stem(1, '.');
  stem.append(name, 0, kTemporaryNameRoom);
  stem += ".hg";
  return stem;
}

bool AllOf(std::string_view text, std::string_view digits) {
  return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos;
}

// A temporary of this program for `stem`: the random part, or the process
// number, "-" and a count that earlier versions used.
bool IsTemporaryOf(std::string_view entry, const std::string& stem) {
  if (entry.substr(0, stem.size()) != stem || entry.size() < stem.size() + 5 || !entry.ends_with(".tmp")) {
    return false;
  }
  entry = entry.substr(stem.size(), entry.size() - stem.size() - 4);
  if (entry.size() == kRandomDigits && AllOf(entry, "0123456789abcdef")) return true;
  const std::size_t dash = entry.find('-');
  return dash != std::string_view::npos && AllOf(entry.substr(0, dash), "0123456789") &&
         AllOf(entry.substr(dash + 1), "0123456789");
}

DirectoryScan ScanDirectory(const std::string& directory, const std::string& name, bool wantTwins) {
  DirectoryScan scan;
  const std::string stem = TemporaryStem(name);
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
  if (!listing) return scan;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing.get())) {
    std::string_view candidate(entry->d_name);
    if (wantTwins && candidate != name && host::SameIgnoringCase(candidate, name)) {
      scan.twins.push_back(host::Join(directory, entry->d_name));
    } else if (IsTemporaryOf(candidate, stem)) {
      const std::string path = host::Join(directory, entry->d_name);
      struct stat status {};
      if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
          now - status.st_mtime >= kStaleTemporarySeconds) {
        scan.staleTemporaries.push_back(path);
      }
    }
  }
  return scan;
}

// Random hexadecimal digits from the kernel; should it have none to give
// without waiting (early in a boot), from the clocks, the process and where
// its stack lies, which still differ between runs. A name taken all the same
// is tried again.
std::string RandomPart() {
  std::uint64_t value = 0;
  if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value)) {
    static std::atomic<std::uint64_t> counter{0};
    timespec wall {}, monotonic {};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    ::clock_gettime(CLOCK_MONOTONIC, &monotonic);
    value = static_cast<std::uint64_t>(wall.tv_nsec) ^ (static_cast<std::uint64_t>(wall.tv_sec) << 30) ^
            (static_cast<std::uint64_t>(monotonic.tv_nsec) << 11) ^
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&wall)) ^
            (static_cast<std::uint64_t>(::getpid()) << 16) ^ (counter++ * 0x9E3779B97F4A7C15ULL);
    value ^= value >> 31;
    value *= 0xBF58476D1CE4E5B9ULL;
    value ^= value >> 29;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string digits(kRandomDigits, '0');
  for (std::size_t i = 0; i < kRandomDigits; ++i) digits[i] = kDigits[(value >> (4 * i)) & 0xF];
  return digits;
}

// A temporary file beside the one it will replace, removed again unless it
// was renamed into place. Its name cannot be foretold, so names planted
// ahead cannot block it, and it never opens what is there already: a taken
// name (a file, a link, a FIFO) is passed over for another.
class Temporary {
 public:
  // The descriptor is -1 and errno set when none can be made.
  Temporary(const std::string& directory, const std::string& name) {
    const std::string stem = TemporaryStem(name);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      path_ = host::Join(directory, stem + RandomPart() + ".tmp");
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) path_.clear();
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int TakeDescriptor() { return std::exchange(fd_, -1); }
  const std::string& Path() const { return path_; }
  void Placed() { path_.clear(); }

 private:
  int fd_ = -1;
  std::string path_;
};

// Writes the bytes over what the name holds, in place. A FIFO or a device
// is written only when it opens at once (a FIFO that no one reads does not),
// so that no name makes the run wait for ever.
void WriteThrough(const std::string& pathText, const std::string& hostPath, std::string_view bytes) {
  int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    const int error = errno;
    std::string tried = hostPath;
    struct stat status {};
    if (::stat(hostPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
      tried += " (" + host::KindOf(status.st_mode) + ")";
    }
    throw IoFailure(dos::FromErrno(error), "create", pathText, tried, error);
  }
  File file(fd, pathText, hostPath);
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  file.Write(bytes);
  file.Close();
}

// Gives the new file the owner, group and permission bits of the one it
// replaces, as far as the host lets us. Only root may give a file away; a
// member of the old file's group may still give it that group, so that the
// other nodes of a shared board keep their access to it.
void TakeOwnerAndMode(int fd, const struct stat& old, const std::string& pathText, const std::string& target) {
  // The owner goes first: changing it clears the set-id bits.
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not a member of that group either: the new file is then ours.
    }
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
  }
}

// Writes the bytes to a temporary beside `target` and renames it over
// `target`; `old` is the file replaced (its owner and mode are kept), null
// for a new name. False when the file was written over in place instead.
bool ReplaceWhole(const std::string& pathText, const std::string& directory, const std::string& target,
                  std::string_view bytes, const struct stat* old) {
  Temporary temporary(directory, NameOf(target));
  const int fd = temporary.TakeDescriptor();
  if (fd < 0) {
    const int error = errno;
    // A directory that takes no new files, while the file itself may be
    // written: the file is written over in place, as before.
    if ((error == EACCES || error == EPERM) && old != nullptr && ::access(target.c_str(), W_OK) == 0) {
      WriteThrough(pathText, target, bytes);
      return false;
    }
    throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
  }
  File file(fd, pathText, target);
  if (old != nullptr) TakeOwnerAndMode(fd, *old, pathText, target);
  file.Write(bytes);
  file.Close();
  if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "rename", pathText, target, error);
  }
  temporary.Placed();
  return true;
}

// Where a symbolic link leads, as a host path; empty (errno set) when it
// cannot be read.
std::string LinkDestination(const std::string& link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size()) {
      std::string destination(buffer.data(), static_cast<std::size_t>(length));
      while (destination.size() > 1 && destination.back() == '/') destination.pop_back();
      if (destination.empty()) {
        errno = ENOENT;
        return {};
      }
      return destination.front() == '/' ? destination : host::Join(DirectoryOf(link), destination);
    }
    buffer.resize(buffer.size() * 2);
  }
}

// Puts the bytes at the host name `target`. `twin` is the file of another
// letter case that a new name replaces (its owner and mode are kept), or
// null. True when the file was replaced whole by a rename in `target`'s own
// directory.
bool PlaceBytes(const std::string& pathText, const std::string& target, std::string_view bytes,
                const struct stat* twin, int linksFollowed = 0) {
  const std::string directory = DirectoryOf(target);
  struct stat old {};
  if (::lstat(target.c_str(), &old) != 0) return ReplaceWhole(pathText, directory, target, bytes, twin);
  if (S_ISLNK(old.st_mode)) {
    if (!host::MayFollowLink(old.st_uid, directory)) {
      // Planted by someone else: what it leads to is no business of this
      // run, and the new file takes the link's place.
      return ReplaceWhole(pathText, directory, target, bytes, nullptr);
    }
    if (linksFollowed == kMaxLinksFollowed) throw IoFailure(dos::FromErrno(ELOOP), "create", pathText, target, ELOOP);
    const std::string destination = LinkDestination(target);
    if (destination.empty()) {
      const int error = errno;
      throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
    }
    PlaceBytes(pathText, destination, bytes, nullptr, linksFollowed + 1);
    return false;
  }
  // Nothing is written over a read-only file, as DOS refuses to create over one.
  if (S_ISREG(old.st_mode) && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    throw IoFailure(dos::kAccessDenied, "create", pathText, target + " (a read-only file)");
  }
  if (!S_ISREG(old.st_mode) || old.st_nlink > 1) {
    // A device, a FIFO or a file shared under several names: what the name
    // leads to is what gets written, as DOS would write it. The links of a
    // file are the sysop's, and a rename would part them.
    WriteThrough(pathText, target, bytes);
    return false;
  }
  return ReplaceWhole(pathText, directory, target, bytes, &old);
}

// Whether a replacement takes a twin away: with the name as spelled every
// twin goes, and nothing is written while one is a read-only file or a
// directory, which DOS would not create over. With a twin's name reused the
// other twins go when they are regular files or links planted by others;
// read-only files, directories and the links of the board's own users are
// left as they are.
bool RemovesTwin(FileSystem::Naming naming, const std::string& pathText, const std::string& twin) {
  struct stat status {};
  if (::lstat(twin.c_str(), &status) != 0) return false;
  const bool readOnly = S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (naming == FileSystem::Naming::kAsSpelled) {
    if (readOnly) throw IoFailure(dos::kAccessDenied, "create", pathText, twin + " (a read-only file)");
    if (S_ISDIR(status.st_mode)) throw IoFailure(dos::kAccessDenied, "create", pathText, twin + " (a directory)");
    return true;
  }
  if (S_ISLNK(status.st_mode)) return !host::MayFollowLink(status.st_uid, DirectoryOf(twin));
  return S_ISREG(status.st_mode) && !readOnly;
}

}  // namespace

void FileSystem::WriteNewFile(std::string_view pathText, std::string_view bytes, Naming naming) const {
  const std::string text(pathText);
  const Resolution resolution = Resolve(pathText);
  if (resolution.dosError != 0) throw IoFailure(resolution.dosError, "create", text, resolution.tried);
  const std::string directory = DirectoryOf(resolution.hostPath);
  std::string target = resolution.hostPath;
  if (naming == Naming::kAsSpelled) {
    const std::string spelled = SpelledName(pathText);
    target = host::Join(directory, spelled.empty() ? NameOf(target) : spelled);
  }
  // One reading of the directory finds the twins and the stale temporaries.
  DirectoryScan scan = ScanDirectory(directory, NameOf(target), naming != Naming::kReuseTwin);
  std::vector<std::string> twins;
  for (std::string& twin : scan.twins) {
    if (RemovesTwin(naming, text, twin)) twins.push_back(std::move(twin));
  }

  // A new name takes the permission bits of the twin it replaces.
  struct stat twinStatus {};
  const struct stat* replacedTwin = nullptr;
  for (std::size_t i = 0; replacedTwin == nullptr && i < twins.size(); ++i) {
    if (::lstat(twins[i].c_str(), &twinStatus) == 0 && S_ISREG(twinStatus.st_mode)) replacedTwin = &twinStatus;
  }
  if (PlaceBytes(text, target, bytes, replacedTwin)) {
    // Once the new file is in place, what killed runs left of earlier
    // replacements goes.
    for (const std::string& stale : scan.staleTemporaries) ::unlink(stale.c_str());
  }

  // Only the file just written remains under the name, in whatever case, so
  // that no reader takes a twin with an earlier caller's data for it.
  for (const std::string& twin : twins) {
    if (::unlink(twin.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      throw IoFailure(dos::FromErrno(error), "delete", text, twin, error);
    }
  }
}

void FileSystem::AppendToFile(std::string_view pathText, std::string_view bytes, OpenMode mode) const {
  // A file that ends inside a line, where a write failed halfway, gets a line
  // end in front of the record, in the same single write.
  bool startWithLineEnd = false;
  const Resolution resolution = Resolve(pathText);
  struct stat status {};
  if (resolution.dosError == 0 && ::stat(resolution.hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size > 0) {
    const int fd = ::open(resolution.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    char last = '\n';
    if (fd >= 0) {
      if (::pread(fd, &last, 1, status.st_size - 1) != 1) last = '\n';
      ::close(fd);
    }
    startWithLineEnd = last != '\n' && last != '\r';
  }
  File file = Open(pathText, mode);
  if (startWithLineEnd) {
    std::string record = "\r\n";
    record += bytes;
    file.Write(record);
  } else {
    file.Write(bytes);
  }
  file.Close();
}

}  // namespace platform
