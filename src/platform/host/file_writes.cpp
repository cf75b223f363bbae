// Writing the host's files so that nothing is lost: a file the programs
// replace is replaced whole or not at all, in the directory the link rule
// let us reach.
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

#include "platform/host/dos_error.h"
#include "platform/host/dos_path.h"
#include "platform/host/file_opening.h"
#include "platform/host/file_system.h"
#include "platform/host/host_names.h"
#include "platform/host/run_ended.h"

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

// A name that keeps changing kind while it is written (a file of several
// links, then a link, then a file again) is looked at this often before the
// write gives up.
constexpr int kSwapAttempts = 100;

using host::kMaxLinksFollowed;

// A directory a replacement works in: its descriptor, opened under the link
// rule, and its host path for the messages. Every name is opened, renamed
// and removed relative to the descriptor, so the directory stays the one
// looked at, whatever takes its name meanwhile.
struct Directory {
  int fd;
  std::string path;
};

// The runtime error of an open under the link rule that gave nothing: the
// link it refused, or the host's error for `target`, the name written.
[[noreturn]] void FailOpening(const char* operation, const std::string& pathText, const host::Opening& opening,
                              const std::string& target) {
  if (opening.refused) {
    throw IoFailure(dos::kAccessDenied, operation, pathText, opening.path + opening.refused->Note());
  }
  throw IoFailure(dos::FromErrno(opening.error), operation, pathText, target, opening.error);
}

bool ReadOnly(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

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

DirectoryScan ScanDirectory(const Directory& directory, const std::string& name, bool wantTwins) {
  DirectoryScan scan;
  const std::string stem = TemporaryStem(name);
  host::Descriptor reading(::openat(directory.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!reading) return scan;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::fdopendir(reading.Get()), ::closedir);
  if (!listing) return scan;
  reading.Release();  // the listing's now
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing.get())) {
    std::string_view candidate(entry->d_name);
    if (wantTwins && candidate != name && host::SameIgnoringCase(candidate, name)) {
      scan.twins.emplace_back(candidate);
    } else if (IsTemporaryOf(candidate, stem)) {
      struct stat status {};
      if (::fstatat(directory.fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
          now - status.st_mtime >= kStaleTemporarySeconds) {
        scan.staleTemporaries.emplace_back(candidate);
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
  Temporary(const Directory& directory, const std::string& name, mode_t mode) : directory_(directory.fd) {
    const std::string stem = TemporaryStem(name);
    for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
      name_ = stem + RandomPart() + ".tmp";
      fd_ = ::openat(directory_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
      if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) name_.clear();
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  ~Temporary() {
    if (!name_.empty()) ::unlinkat(directory_, name_.c_str(), 0);
  }

  int TakeDescriptor() { return std::exchange(fd_, -1); }
  const std::string& Name() const { return name_; }
  void Placed() { name_.clear(); }

 private:
  int directory_;
  int fd_ = -1;
  std::string name_;
};

// How the bytes went to a name: by a rename of a whole new file, written in
// place, or not at all because the name changed kind meanwhile (it is then
// looked at again).
enum class Placement { kReplaced, kInPlace, kChanged };

// Writes the bytes over what the name holds, in place. A FIFO or a device
// is written only when it opens at once (a FIFO that no one reads does not),
// so that no name makes the run wait for ever. The name is opened without
// following a link and without truncating: only when the descriptor shows
// what is written in place (a FIFO, a device, a file of several links, or
// with `anyFile` a file of one) is anything written.
Placement WriteThrough(const std::string& pathText, const Directory& directory, const std::string& name,
                       std::string_view bytes, bool anyFile, bool ownerOnly) {
  const std::string hostPath = host::Join(directory.path, name);
  const int fd = ::openat(directory.fd, name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ELOOP || error == ENOENT) return Placement::kChanged;
    std::string tried = hostPath;
    struct stat status {};
    if (::fstatat(directory.fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
      tried += " (" + host::KindOf(status.st_mode) + ")";
    }
    throw IoFailure(dos::FromErrno(error), "create", pathText, tried, error);
  }
  File file(fd, pathText, hostPath);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "create", pathText, hostPath, error);
  }
  if (S_ISREG(status.st_mode)) {
    if (status.st_nlink <= 1 && !anyFile) return Placement::kChanged;
    if (ReadOnly(status)) throw IoFailure(dos::kAccessDenied, "create", pathText, hostPath + " (a read-only file)");
    // Closed to everyone else before the new bytes go in.
    if (ownerOnly && (status.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
      const int error = errno;
      throw IoFailure(dos::FromErrno(error), "create", pathText, hostPath, error);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (::ftruncate(fd, 0) != 0) {
      const int error = errno;
      throw IoFailure(dos::FromErrno(error), "create", pathText, hostPath, error);
    }
  }
  file.Write(bytes);
  file.Close();
  return Placement::kInPlace;
}

// Gives the new file the owner, group and permission bits of `model` (the
// file it replaces, or the one it copies), as far as the host lets us. Only
// root may give a file away; a member of the model's group may still give
// it that group, so that the other nodes of a shared board keep their
// access to it. A copy that could not take the model's group loses the
// group's bits, so that it is never open to more users than its model.
void TakeOwnerAndMode(int fd, const struct stat& model, bool copy, const std::string& pathText,
                      const std::string& target) {
  // The owner goes first: changing it clears the set-id bits.
  if ((model.st_uid != ::geteuid() || model.st_gid != ::getegid()) && ::fchown(fd, model.st_uid, model.st_gid) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), model.st_gid) != 0) {
      // Not a member of that group either: the new file is then ours.
    }
  }
  mode_t mode = model.st_mode & 07777;
  struct stat now {};
  if (copy && (::fstat(fd, &now) != 0 || now.st_gid != model.st_gid)) mode &= ~static_cast<mode_t>(S_IRWXG);
  if (::fchmod(fd, mode) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
  }
}

// Writes the bytes to a temporary beside `name` and renames it over `name`;
// `old` is the file replaced (its owner and mode are kept), null for a new
// name; `copied`, when not null, is the file the bytes are a copy of, whose
// owner and mode the new file takes instead.
Placement ReplaceWhole(const std::string& pathText, const Directory& directory, const std::string& name,
                       std::string_view bytes, const struct stat* old, const struct stat* copied,
                       bool ownerOnly) {
  const std::string target = host::Join(directory.path, name);
  // A temporary that takes another file's mode is closed to everyone else
  // until it has it: a descriptor opened in between would read its bytes.
  Temporary temporary(directory, name, copied != nullptr || old != nullptr || ownerOnly ? 0600 : 0666);
  const int fd = temporary.TakeDescriptor();
  if (fd < 0) {
    const int error = errno;
    // A directory that takes no new files, while the file itself may be
    // written: the file is written over in place, as before; never a copy,
    // whose old file may be open to more users.
    if ((error == EACCES || error == EPERM) && old != nullptr && copied == nullptr &&
        ::faccessat(directory.fd, name.c_str(), W_OK, 0) == 0) {
      return WriteThrough(pathText, directory, name, bytes, true, ownerOnly);
    }
    throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
  }
  File file(fd, pathText, target);
  if (copied != nullptr) {
    TakeOwnerAndMode(fd, *copied, true, pathText, target);
  } else if (old != nullptr) {
    TakeOwnerAndMode(fd, *old, false, pathText, target);
  }
  // Exactly 0600, whatever the old file's mode or the process's umask.
  if (ownerOnly && ::fchmod(fd, 0600) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
  }
  file.Write(bytes);
  file.Close();
  if (::renameat(directory.fd, temporary.Name().c_str(), directory.fd, name.c_str()) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "rename", pathText, target, error);
  }
  temporary.Placed();
  return Placement::kReplaced;
}

// Puts the bytes at `name` in `directory`. `twin` is the file of another
// letter case that a new name replaces (its owner and mode are kept), or
// null; `copied` as for ReplaceWhole: a copy always replaces the name itself,
// never what a link there leads to nor a file of several links. True when
// the file was replaced whole by a rename in `directory`.
bool PlaceBytes(const std::string& pathText, const Directory& directory, const std::string& name,
                std::string_view bytes, const struct stat* twin, const struct stat* copied, bool ownerOnly,
                int links = 0) {
  const std::string target = host::Join(directory.path, name);
  for (int attempt = 0; attempt < kSwapAttempts; ++attempt) {
    Placement placement = Placement::kChanged;
    struct stat old {};
    if (::fstatat(directory.fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
      const int error = errno;
      if (error != ENOENT) throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
      placement = ReplaceWhole(pathText, directory, name, bytes, twin, copied, ownerOnly);
    } else if (S_ISLNK(old.st_mode) && copied == nullptr) {
      // Whose the link is and where it leads are read from the link itself,
      // opened as it is; it may have changed since it was looked at.
      host::Descriptor link(::openat(directory.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat status {};
      if (!link || ::fstat(link.Get(), &status) != 0 || !S_ISLNK(status.st_mode)) continue;
      if (!host::MayFollow(status, directory.fd)) {
        // Planted by someone else: what it leads to is no business of this
        // run, and the new file takes the link's place.
        placement = ReplaceWhole(pathText, directory, name, bytes, nullptr, nullptr, ownerOnly);
      } else {
        if (++links > kMaxLinksFollowed) throw IoFailure(dos::FromErrno(ELOOP), "create", pathText, target, ELOOP);
        const std::string text = host::LinkText(link.Get());
        if (text.empty()) {
          const int error = errno;
          throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
        }
        std::string destination;
        const host::Opening led = host::OpenLinkDirectory(directory.fd, directory.path, text, destination, links);
        if (!led.fd) FailOpening("create", pathText, led, target);
        PlaceBytes(pathText, Directory{led.fd.Get(), led.path}, destination, bytes, nullptr, nullptr, ownerOnly,
                   links);
        return false;
      }
    } else if (ReadOnly(old)) {
      // Nothing is written over a read-only file, as DOS refuses to create over one.
      throw IoFailure(dos::kAccessDenied, "create", pathText, target + " (a read-only file)");
    } else if (copied != nullptr || (S_ISREG(old.st_mode) && old.st_nlink <= 1)) {
      placement = ReplaceWhole(pathText, directory, name, bytes, copied != nullptr ? nullptr : &old, copied, ownerOnly);
    } else {
      // A device, a FIFO or a file shared under several names: what the name
      // leads to is what gets written, as DOS would write it. The links of a
      // file are the sysop's, and a rename would part them.
      placement = WriteThrough(pathText, directory, name, bytes, false, ownerOnly);
    }
    if (placement != Placement::kChanged) return placement == Placement::kReplaced;
  }
  throw IoFailure(dos::kAccessDenied, "create", pathText, target + " (it kept changing while it was opened)");
}

// Whether a replacement takes a twin away. Only a regular file ever goes: a
// link stays (removing it would say nothing of what it leads to), and so do
// a FIFO and a device. With the name as spelled nothing is written while a
// twin is a read-only file or a directory, which DOS would not create over;
// with a twin's name reused, read-only files are left as they are.
bool RemovesTwin(FileSystem::Naming naming, const std::string& pathText, const Directory& directory,
                 const std::string& twin) {
  struct stat status {};
  if (::fstatat(directory.fd, twin.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  const std::string path = host::Join(directory.path, twin);
  if (naming == FileSystem::Naming::kAsSpelled) {
    if (ReadOnly(status)) throw IoFailure(dos::kAccessDenied, "create", pathText, path + " (a read-only file)");
    if (S_ISDIR(status.st_mode)) throw IoFailure(dos::kAccessDenied, "create", pathText, path + " (a directory)");
  }
  return S_ISREG(status.st_mode) && !ReadOnly(status);
}

// Writes a file whole under the link rule: the directory is opened from
// the host root with every link on its way checked, then everything
// happens relative to it.
void PlaceFile(const std::string& text, const FileSystem::Resolution& resolution, std::string_view bytes,
               FileSystem::Naming naming, const struct stat* copied, bool ownerOnly = false) {
  if (resolution.dosError != 0) throw IoFailure(resolution.dosError, "create", text, resolution.tried);
  const std::string directoryPath = DirectoryOf(resolution.hostPath);
  std::string name = NameOf(resolution.hostPath);
  if (naming == FileSystem::Naming::kAsSpelled) {
    const std::string spelled = SpelledName(text);
    if (!spelled.empty()) name = spelled;
  }
  const host::Opening opened = host::OpenDirectory(directoryPath);
  if (!opened.fd) FailOpening("create", text, opened, resolution.hostPath);
  const Directory directory{opened.fd.Get(), directoryPath};

  // One reading of the directory finds the twins and the stale temporaries.
  DirectoryScan scan = ScanDirectory(directory, name, naming != FileSystem::Naming::kReuseTwin);
  std::vector<std::string> twins;
  for (std::string& twin : scan.twins) {
    if (RemovesTwin(naming, text, directory, twin)) twins.push_back(std::move(twin));
  }

  // A new name takes the permission bits of the twin it replaces.
  struct stat twinStatus {};
  const struct stat* replacedTwin = nullptr;
  for (std::size_t i = 0; replacedTwin == nullptr && i < twins.size(); ++i) {
    if (::fstatat(directory.fd, twins[i].c_str(), &twinStatus, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(twinStatus.st_mode)) {
      replacedTwin = &twinStatus;
    }
  }
  if (PlaceBytes(text, directory, name, bytes, replacedTwin, copied, ownerOnly)) {
    // Once the new file is in place, what killed runs left of earlier
    // replacements goes.
    for (const std::string& stale : scan.staleTemporaries) ::unlinkat(directory.fd, stale.c_str(), 0);
  }

  // Only the file just written remains under the name, in whatever case, so
  // that no reader takes a twin with an earlier caller's data for it. A twin
  // is looked at once more just before it goes: one that became something
  // else than a regular file meanwhile stays. (Whoever swaps a twin between
  // that look and the removal may write into the directory, and so could
  // remove what he swapped in himself.)
  for (const std::string& twin : twins) {
    struct stat status {};
    if (::fstatat(directory.fd, twin.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) continue;
    if (::unlinkat(directory.fd, twin.c_str(), 0) != 0 && errno != ENOENT) {
      const int error = errno;
      throw IoFailure(dos::FromErrno(error), "delete", text, host::Join(directory.path, twin), error);
    }
  }
}

}  // namespace

void FileSystem::WriteNewFile(std::string_view pathText, std::string_view bytes, Naming naming,
                              Access access) const {
  PlaceFile(std::string(pathText), Resolve(pathText), bytes, naming, nullptr, access == Access::kOwnerOnly);
}

void FileSystem::WriteCopy(std::string_view pathText, std::string_view bytes, File& original) const {
  struct stat copied {};
  if (::fstat(original.Descriptor(), &copied) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "create", std::string(pathText), original.PathText(), error);
  }
  PlaceFile(std::string(pathText), Resolve(pathText), bytes, Naming::kReuseTwin, &copied);
}

}  // namespace platform
