#include "platform/host/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/host/dos_error.h"
#include "platform/host/dos_path.h"
#include "platform/host/file_opening.h"
#include "platform/host/host_names.h"
#include "platform/host/run_ended.h"

namespace platform {

namespace {

using host::Join;
using host::SameIgnoringCase;

// "/srv/bbs/c/" and "/srv/bbs/c" are the same directory; "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Splits at any of `separators`, dropping empty and "." components and taking
// ".." back one level (never above the start).
void AppendComponents(std::string_view text, std::string_view separators, std::vector<std::string>& components) {
  std::size_t position = 0;
  while (position <= text.size()) {
    std::size_t next = text.find_first_of(separators, position);
    if (next == std::string_view::npos) next = text.size();
    std::string_view component = text.substr(position, next - position);
    if (component == "..") {
      if (!components.empty()) components.pop_back();
    } else if (!component.empty() && component != ".") {
      components.emplace_back(component);
    }
    position = next + 1;
  }
}

// The path with every link resolved, or the text itself when it names nothing.
std::string Resolved(const std::string& path) {
  std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : path;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat status {};
  return ::stat(hostPath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The host name of `name` in `directory`: the name itself when it exists,
// else the entry that differs only in case (of several, the first in byte
// order, so the choice never depends on the order of the listing).
std::optional<std::string> FindEntry(const std::string& directory, const std::string& name) {
  struct stat status {};
  if (::lstat(Join(directory, name).c_str(), &status) == 0) return name;
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.c_str()), ::closedir);
  if (!listing) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(listing.get())) {
    std::string_view candidate(entry->d_name);
    if (SameIgnoringCase(candidate, name) && (!found || candidate < *found)) found = std::string(candidate);
  }
  return found;
}

}  // namespace

std::string AsSentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text + ".";
}

const char* OperationOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::kCreate:
      return "create";
    case OpenMode::kAppend:
    case OpenMode::kAppendOrCreate:
      return "append";
    default:
      return "open";
  }
}

namespace {

int FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY;
    case OpenMode::kReadWrite:
      return O_RDWR;
    case OpenMode::kCreate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::kAppend:
      return O_WRONLY | O_APPEND;
    case OpenMode::kAppendOrCreate:
      return O_WRONLY | O_APPEND | O_CREAT;
  }
  return O_RDONLY;
}

}  // namespace

DriveMap DriveMap::FromEnvironment(const Environment& environment) {
  DriveMap drives;
  for (int letter = 0; letter < 26; ++letter) {
    std::string name = "HGEARS_DRIVE_";
    name += static_cast<char>('A' + letter);
    auto root = environment.Get(name);
    if (root && !root->empty()) drives.roots[static_cast<std::size_t>(letter)] = WithoutTrailingSlashes(*root);
  }
  return drives;
}

namespace {

// The absolute host path of `path` with "." and ".." taken out and no
// trailing "/"; a relative path is taken from `base`.
std::string Normalized(const std::string& path, const std::string& base) {
  std::vector<std::string> components;
  if (path.empty() || path.front() != '/') AppendComponents(base, "/", components);
  AppendComponents(path, "/", components);
  std::string result;
  for (const std::string& component : components) result += "/" + component;
  return result.empty() ? std::string(1, '/') : result;
}

}  // namespace

FileSystem::FileSystem(DriveMap drives, std::string workingDirectory)
    : drives_(std::move(drives)), workingDirectory_(Normalized(workingDirectory, "/")) {
  // Drive roots compare with the working directory as text, so both are kept
  // in one form; a relative root is taken from the working directory.
  for (auto& root : drives_.roots) {
    if (!root.empty()) root = Normalized(root, workingDirectory_);
  }
  resolvedWorkingDirectory_ = Resolved(workingDirectory_);
  for (std::size_t letter = 0; letter < drives_.roots.size(); ++letter) {
    if (!drives_.roots[letter].empty()) resolvedRoots_[letter] = Resolved(drives_.roots[letter]);
  }
}

FileSystem FileSystem::FromProcess(const Environment& environment) {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      const int error = errno;
      throw IoFailure(dos::kPathNotFound, "open", ".", "the working directory", error);
    }
    buffer.resize(buffer.size() * 2);
  }
  return FileSystem(DriveMap::FromEnvironment(environment), std::string(buffer.data()));
}

namespace {

// Where the working directory lies: the drive whose root holds it (the
// longest such root), or no drive (-1) with the host root standing in.
struct Location {
  int drive = -1;
  std::string root = "/";
  std::vector<std::string> components;  // below the root
};

using Roots = std::array<std::string, 26>;

Location LocateAsText(const Roots& roots, const std::string& workingDirectory) {
  Location location;
  std::size_t best = 0;
  for (int letter = 0; letter < 26; ++letter) {
    const std::string& root = roots[static_cast<std::size_t>(letter)];
    if (root.empty()) continue;
    bool under = root == "/" || workingDirectory == root ||
                 (workingDirectory.size() > root.size() && workingDirectory.compare(0, root.size(), root) == 0 &&
                  workingDirectory[root.size()] == '/');
    if (under && (location.drive < 0 || root.size() > best)) {
      location.drive = letter;
      location.root = root;
      best = root.size();
    }
  }
  std::string_view below(workingDirectory);
  if (location.drive >= 0) below.remove_prefix(location.root == "/" ? 0 : location.root.size());
  AppendComponents(below, "/", location.components);
  return location;
}

// The working directory as the process reports it has every link resolved,
// while a drive may be mapped through a link (/srv/bbs -> /data/bbs); when the
// texts do not match, their resolved forms still place it on the drive.
Location Locate(const Roots& roots, const std::string& workingDirectory, const Roots& resolvedRoots,
                const std::string& resolvedWorkingDirectory) {
  Location location = LocateAsText(roots, workingDirectory);
  if (location.drive >= 0) return location;
  Location resolved = LocateAsText(resolvedRoots, resolvedWorkingDirectory);
  if (resolved.drive < 0) return location;
  resolved.root = roots[static_cast<std::size_t>(resolved.drive)];
  return resolved;
}


}  // namespace

namespace {

std::string DriveName(int letter) { return std::string(1, static_cast<char>('A' + letter)) + ":"; }

std::string DriveVariable(int letter) { return "HGEARS_DRIVE_" + std::string(1, static_cast<char>('A' + letter)); }

// The drive letter a DOS-form text names before its colon (0 for A:), or -1
// when it names none; -2 when the character before the colon is no letter.
int NamedDrive(std::string_view pathText) {
  if (pathText.size() < 2 || pathText[1] != ':') return -1;
  char letter = pathText[0];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -2;
}

}  // namespace

std::optional<std::string> FileSystem::DriveProblem(std::string_view pathText) const {
  if (!IsDosForm(pathText)) return std::nullopt;
  int drive = NamedDrive(pathText);
  if (drive == -2) {
    std::string problem(1, '"');
    problem.append(pathText.substr(0, 2));
    problem += "\" names no drive";
    return problem;
  }
  if (drive < 0) return std::nullopt;  // the current drive, which holds the working directory
  const std::string& root = drives_.roots[static_cast<std::size_t>(drive)];
  if (root.empty()) {
    if (drive == CurrentDrive()) return std::nullopt;
    return "drive " + DriveName(drive) + " is not mapped; set " + DriveVariable(drive) + " to its host directory";
  }
  if (!IsDirectory(root)) {
    return "drive " + DriveName(drive) + " is mapped by " + DriveVariable(drive) + " to " + root +
           ", which is not a directory";
  }
  return std::nullopt;
}

FileSystem::Resolution FileSystem::Resolve(std::string_view pathText) const {
  if (pathText.find('\0') != std::string_view::npos) return {"", dos::kPathNotFound, "the name holds a NUL byte"};
  std::string root(1, '/');  // host-form texts start at the host root
  std::vector<std::string> components;
  if (IsDosForm(pathText)) {
    if (std::optional<std::string> problem = DriveProblem(pathText)) return {"", dos::kPathNotFound, *problem};
    Location here = Locate(drives_.roots, workingDirectory_, resolvedRoots_, resolvedWorkingDirectory_);
    int drive = here.drive;
    bool current = true;
    if (int named = NamedDrive(pathText); named >= 0) {
      pathText.remove_prefix(2);
      if (named != here.drive) {
        drive = named;
        current = false;
      }
    }
    bool fromRoot = !pathText.empty() && (pathText.front() == '\\' || pathText.front() == '/');
    root = current ? here.root : drives_.roots[static_cast<std::size_t>(drive)];
    if (current && !fromRoot) components = std::move(here.components);
    AppendComponents(pathText, "\\/", components);
  } else {
    if (pathText.empty() || pathText.front() != '/') AppendComponents(workingDirectory_, "/", components);
    AppendComponents(pathText, "/", components);
  }

  std::string hostPath = root;
  // Most texts name what exists as spelled: one look-up of the whole path
  // then finds what the walk below would, each component an existing
  // directory and the last an existing entry. Else the same for all but the
  // last component, which is looked for on its own.
  std::size_t walkFrom = 0;
  if (!components.empty()) {
    std::string parent = root;
    for (std::size_t i = 0; i + 1 < components.size(); ++i) parent = Join(parent, components[i]);
    const std::string whole = Join(parent, components.back());
    struct stat status {};
    if (::stat(whole.c_str(), &status) == 0) return {whole, 0, whole, status.st_mode & S_IFMT};
    if (::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      hostPath = parent;
      walkFrom = components.size() - 1;
    }
  }
  // The rest of the text as spelled, after the part found so far.
  auto notFound = [&](std::size_t from) {
    std::string tried = hostPath;
    for (std::size_t i = from; i < components.size(); ++i) tried = Join(tried, components[i]);
    return Resolution{"", dos::kPathNotFound, tried};
  };
  if (walkFrom == 0 && !components.empty() && !IsDirectory(hostPath)) return notFound(0);
  for (std::size_t i = walkFrom; i < components.size(); ++i) {
    bool last = i + 1 == components.size();
    std::optional<std::string> entry = FindEntry(hostPath, components[i]);
    if (!entry) {
      if (!last) return notFound(i);
      entry = components[i];  // a new name is created as the program spells it
    }
    hostPath = Join(hostPath, *entry);
    if (!last && !IsDirectory(hostPath)) return notFound(i + 1);
  }
  return {hostPath, 0, hostPath};
}

int FileSystem::CurrentDrive() const {
  return Locate(drives_.roots, workingDirectory_, resolvedRoots_, resolvedWorkingDirectory_).drive;
}

std::string FileSystem::CurrentDirectory() const {
  Location here = Locate(drives_.roots, workingDirectory_, resolvedRoots_, resolvedWorkingDirectory_);
  if (here.drive < 0) return workingDirectory_;
  std::string text(1, static_cast<char>('A' + here.drive));
  text += ":\\";
  for (std::size_t i = 0; i < here.components.size(); ++i) {
    if (i > 0) text += '\\';
    text += here.components[i];
  }
  return text;
}

namespace {

// What a host path names, links followed under the link rule; nullopt when
// it names nothing that rule lets us reach.
std::optional<struct stat> StatusUnderRule(const std::string& hostPath) {
  const host::Opening opening = host::OpenPath(hostPath, O_PATH);
  struct stat status {};
  if (!opening.fd || ::fstat(opening.fd.Get(), &status) != 0) return std::nullopt;
  return status;
}

}  // namespace

bool FileSystem::FileExists(std::string_view pathText) const {
  const Resolution resolution = Resolve(pathText);
  if (resolution.dosError != 0) return false;
  const std::optional<struct stat> status = StatusUnderRule(resolution.hostPath);
  return status && S_ISREG(status->st_mode);
}

std::optional<std::uint64_t> FileSystem::SizeOf(std::string_view pathText) const {
  const Resolution resolution = Resolve(pathText);
  if (resolution.dosError != 0) return std::nullopt;
  const std::optional<struct stat> status = StatusUnderRule(resolution.hostPath);
  if (!status || !S_ISREG(status->st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status->st_size);
}

FileSystem::Opened FileSystem::OpenOrExplain(std::string_view pathText, OpenMode mode) const {
  return OpenResolved(pathText, Resolve(pathText), mode);
}

FileSystem::Opened FileSystem::OpenResolved(std::string_view pathText, const Resolution& resolution, OpenMode mode,
                                            bool alsoRead) const {
  Opened opened;
  opened.tried = resolution.tried;
  if (resolution.dosError != 0) {
    opened.dosError = resolution.dosError;
    return opened;
  }
  // Creating and appending are what would change a read-only file; a record
  // file opened for reading and writing (the user base, to lock it) is only
  // read, and is left to the host's own permission check.
  const bool writes = mode == OpenMode::kCreate || mode == OpenMode::kAppend || mode == OpenMode::kAppendOrCreate;
  auto readOnly = [&opened] {
    opened.dosError = dos::kAccessDenied;
    opened.tried += " (a read-only file)";
    opened.hostError = 0;
  };
  // What is read or appended to is the host's files and the program's own,
  // which are regular files: anything else at such a name (a FIFO, a device)
  // could make the run wait for ever or read without end, and is refused
  // without being opened where the look-up already saw what it is.
  const bool onlyRegular = mode != OpenMode::kCreate;
  auto refuse = [&opened](unsigned type) {
    opened.dosError = dos::kAccessDenied;
    opened.tried += " (" + host::KindOf(type) + ")";
    opened.hostError = 0;
    opened.refused = type != S_IFDIR;
  };
  unsigned type = resolution.type;
  if (type == 0 && onlyRegular) {
    struct stat status {};
    if (::stat(resolution.hostPath.c_str(), &status) == 0) type = status.st_mode & S_IFMT;
  }
  if (onlyRegular && type != 0 && type != S_IFREG && type != S_IFDIR) {
    // That look followed every link; what the link rule reaches decides,
    // and a link it refuses is left to the open below to explain.
    if (const std::optional<struct stat> status = StatusUnderRule(resolution.hostPath)) {
      type = status->st_mode & S_IFMT;
      if (type != S_IFREG && type != S_IFDIR) {
        refuse(type);
        return opened;
      }
    }
  }
  // Never waiting in the open either: a FIFO that took the name's place in
  // the meantime, or one written through, opens at once or fails (ENXIO when
  // no reader has it open). Nothing is truncated before the descriptor shows
  // what was opened.
  int flags = FlagsOf(mode) & ~O_TRUNC;
  if (alsoRead) flags = (flags & ~O_ACCMODE) | O_RDWR;
  host::Opening opening = host::OpenPath(resolution.hostPath, flags | O_NONBLOCK);
  if (!opening.fd) {
    if (opening.refused) {
      // A link of another user at a name that is read counts as no file,
      // as a write replaces it; one on the way, or at a name appended to,
      // stops every caller.
      opened.tried = opening.path + opening.refused->Note();
      opened.linkRefused = opening.refusedAtName && !writes;
      opened.dosError = opened.linkRefused ? dos::kFileNotFound : dos::kAccessDenied;
      opened.refused = !opened.linkRefused;
      return opened;
    }
    opened.hostError = opening.error;
    dos::Access access = mode == OpenMode::kRead ? dos::Access::kRead : dos::Access::kOther;
    opened.dosError = dos::FromErrno(opened.hostError, access);
    const std::optional<struct stat> status = StatusUnderRule(resolution.hostPath);
    if (status && S_ISREG(status->st_mode) && writes && (status->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      readOnly();
    } else if (status && !S_ISREG(status->st_mode) && !S_ISDIR(status->st_mode)) {
      opened.tried += " (" + host::KindOf(status->st_mode) + ")";
    }
    return opened;
  }
  const int fd = opening.fd.Get();
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    // A directory opens for reading on the host; DOS refuses it.
    refuse(S_IFDIR);
    return opened;
  }
  if (S_ISREG(status.st_mode)) {
    // Nothing is written over a read-only file, whoever runs the program.
    if (writes && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      readOnly();
      return opened;
    }
    // A regular file is read and written as always, waiting on the disk.
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags >= 0) ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK);
    if ((FlagsOf(mode) & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) {
      opened.hostError = errno;
      opened.dosError = dos::FromErrno(opened.hostError);
      return opened;
    }
  } else if (onlyRegular) {
    refuse(status.st_mode & S_IFMT);
    return opened;
  }
  opened.file.emplace(opening.fd.Release(), std::string(pathText), resolution.hostPath);
  return opened;
}

std::optional<File> FileSystem::OpenIfExists(std::string_view pathText) const {
  const Resolution resolution = Resolve(pathText);
  if (resolution.dosError != 0) return std::nullopt;
  unsigned type = resolution.type;
  if (type == 0) {
    struct stat status {};
    if (::stat(resolution.hostPath.c_str(), &status) != 0) return std::nullopt;
    type = status.st_mode & S_IFMT;
  }
  if (type == S_IFDIR) return std::nullopt;
  Opened opened = OpenResolved(pathText, resolution, OpenMode::kRead);
  if (!opened.file && opened.linkRefused) return std::nullopt;
  if (!opened.file) {
    throw IoFailure(opened.dosError, OperationOf(OpenMode::kRead), std::string(pathText), opened.tried,
                    opened.hostError);
  }
  return std::move(opened.file);
}

std::optional<File> FileSystem::TryOpen(std::string_view pathText, OpenMode mode, int* dosError) const {
  Opened opened = OpenOrExplain(pathText, mode);
  if (opened.refused) {
    throw IoFailure(opened.dosError, OperationOf(mode), std::string(pathText), opened.tried, opened.hostError);
  }
  if (dosError != nullptr) *dosError = opened.dosError;
  return std::move(opened.file);
}

File FileSystem::Open(std::string_view pathText, OpenMode mode) const {
  Opened opened = OpenOrExplain(pathText, mode);
  if (!opened.file) {
    throw IoFailure(opened.dosError, OperationOf(mode), std::string(pathText), opened.tried, opened.hostError);
  }
  return std::move(*opened.file);
}

std::string FileSystem::ReadWholeFile(std::string_view pathText) const {
  File file = Open(pathText, OpenMode::kRead);
  std::string content;
  char block[64 * 1024];
  while (std::size_t got = file.Read(block, sizeof block)) content.append(block, got);
  file.Close();
  return content;
}

void FileSystem::Delete(std::string_view pathText) const {
  Resolution resolution = Resolve(pathText);
  if (resolution.dosError != 0) {
    throw IoFailure(resolution.dosError, "delete", std::string(pathText), resolution.tried);
  }
  // Removed from the directory opened under the link rule, never from one
  // another user's link leads to.
  const std::size_t slash = resolution.hostPath.rfind('/');
  const std::string directory = slash == 0 ? std::string("/") : resolution.hostPath.substr(0, slash);
  const host::Opening opened = host::OpenDirectory(directory);
  if (opened.refused) {
    throw IoFailure(dos::kAccessDenied, "delete", std::string(pathText), opened.path + opened.refused->Note());
  }
  const std::string name = resolution.hostPath.substr(slash + 1);
  if (!opened.fd || ::unlinkat(opened.fd.Get(), name.c_str(), 0) != 0) {
    const int error = opened.fd ? errno : opened.error;
    throw IoFailure(dos::FromErrno(error), "delete", std::string(pathText), resolution.hostPath, error);
  }
}

}  // namespace platform
