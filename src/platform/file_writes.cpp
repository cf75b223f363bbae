// Writing the host's files so that nothing is lost: a file the programs
// replace is replaced whole or not at all, and an appended record never runs
// on from a line a failed write left torn.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

// A temporary this old was left by a run that was killed or lost its power:
// a live run renames its temporary within milliseconds.
constexpr std::time_t kStaleTemporarySeconds = 10 * 60;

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

bool IsDirectoryEntry(const std::string& hostPath) {
  struct stat status {};
  return ::lstat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// ".DOOR.SYS.hg": how the temporaries for a file's name begin; the process
// number, "-", a count and ".tmp" follow.
std::string TemporaryStem(const std::string& name) {
  std::string stem(1, '.');
  stem.append(name, 0, kTemporaryNameRoom);
  stem += ".hg";
  return stem;
}

bool IsTemporaryOf(std::string_view entry, const std::string& stem) {
  if (entry.substr(0, stem.size()) != stem || entry.size() < stem.size() + 7 || !entry.ends_with(".tmp")) {
    return false;
  }
  entry = entry.substr(stem.size(), entry.size() - stem.size() - 4);
  const std::size_t dash = entry.find('-');
  auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return dash != std::string_view::npos && digits(entry.substr(0, dash)) && digits(entry.substr(dash + 1));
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
          now - status.st_mtime > kStaleTemporarySeconds) {
        scan.staleTemporaries.push_back(path);
      }
    }
  }
  return scan;
}

// A temporary file beside the one it will replace, removed again unless it
// was renamed into place.
class Temporary {
 public:
  // Creates a new, unique file in `directory` (never opening one that is
  // there already); the descriptor is -1 and errno set when none can be made.
  Temporary(const std::string& directory, const std::string& name) {
    static std::atomic<unsigned> counter{0};
    const std::string stem = TemporaryStem(name) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = host::Join(directory, stem + std::to_string(counter++) + ".tmp");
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

void WriteThrough(const std::string& pathText, const std::string& hostPath, std::string_view bytes) {
  int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "create", pathText, hostPath, error);
  }
  File file(fd, pathText, hostPath);
  file.Write(bytes);
  file.Close();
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
  if (old != nullptr) {
    // The owner goes first: changing it clears the set-id bits.
    if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid()) && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Only root may give a file away; the new file is then ours.
    }
    if (::fchmod(fd, old->st_mode & 07777) != 0) {
      const int error = errno;
      throw IoFailure(dos::FromErrno(error), "create", pathText, target, error);
    }
  }
  file.Write(bytes);
  file.Close();
  if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
    const int error = errno;
    throw IoFailure(dos::FromErrno(error), "rename", pathText, target, error);
  }
  temporary.Placed();
  return true;
}

}  // namespace

void FileSystem::WriteNewFile(std::string_view pathText, std::string_view bytes, Naming naming) const {
  const std::string text(pathText);
  const Resolution resolution = Resolve(pathText);
  if (resolution.dosError != 0) throw IoFailure(resolution.dosError, "create", text, resolution.tried);
  const std::string directory = DirectoryOf(resolution.hostPath);
  std::string target = resolution.hostPath;
  std::optional<DirectoryScan> scan;
  std::vector<std::string> twins;
  if (naming == Naming::kAsSpelled) {
    const std::string spelled = SpelledName(pathText);
    target = host::Join(directory, spelled.empty() ? NameOf(target) : spelled);
    scan = ScanDirectory(directory, NameOf(target), true);
    twins = std::move(scan->twins);
  }

  // Nothing is written while a name it would replace is a read-only file or a
  // directory, as DOS refuses to create over either.
  std::vector<std::string> names = twins;
  names.push_back(target);
  for (const std::string& name : names) {
    if (host::IsReadOnlyFile(name)) throw IoFailure(dos::kAccessDenied, "create", text, name + " (a read-only file)");
    if (name != target && IsDirectoryEntry(name)) {
      throw IoFailure(dos::kAccessDenied, "create", text, name + " (a directory)");
    }
  }

  struct stat old {};
  bool hasOld = ::lstat(target.c_str(), &old) == 0;
  if (hasOld && (!S_ISREG(old.st_mode) || old.st_nlink > 1)) {
    // A link, a device, a FIFO or a file shared under several names: what the
    // name leads to is what gets written, as DOS would write it.
    WriteThrough(text, target, bytes);
  } else {
    // A new name takes the permission bits of the twin it replaces.
    for (std::size_t i = 0; !hasOld && i < twins.size(); ++i) {
      hasOld = ::stat(twins[i].c_str(), &old) == 0 && S_ISREG(old.st_mode);
    }
    if (ReplaceWhole(text, directory, target, bytes, hasOld ? &old : nullptr)) {
      // Once the new file is in place, what killed runs left of earlier
      // replacements goes; the reading of the directory for the twins
      // serves for that too.
      if (!scan) scan = ScanDirectory(directory, NameOf(target), false);
      for (const std::string& stale : scan->staleTemporaries) ::unlink(stale.c_str());
    }
  }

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
    const int fd = ::open(resolution.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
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
