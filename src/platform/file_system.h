#pragma once
// Files as the programs see them: DOS-form and host-form path texts, drive
// letters mapped to host directories (HGEARS_DRIVE_C=/srv/bbs/c), names resolved
// component by component without regard to case, and failures reported as DOS
// error numbers. Operations that throw raise IoFailure (the I/O-error stop);
// the Try forms return the DOS error instead, for the failures that a caller
// answers with a message of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace platform {

struct DriveMap {
  std::array<std::string, 26> roots;  // host directory of drive A..Z, empty when unmapped

  // Reads HGEARS_DRIVE_A .. HGEARS_DRIVE_Z.
  static DriveMap FromEnvironment(const Environment& environment);
};

enum class OpenMode {
  kRead,       // existing file, read only
  kReadWrite,  // existing file, read and write (record files)
  kCreate,     // create or truncate, write only
  kAppend,     // existing file, every write goes to its end
  kAppendOrCreate,  // as kAppend, created empty when missing (never truncated)
};

// An open file. Every failing operation throws IoFailure naming the operation
// and the path text it was opened with.
class File {
 public:
  File(int fd, std::string pathText);
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();  // closes quietly when Close was not called

  // Reads up to `size` bytes; returns how many were read (0 at the end).
  std::size_t Read(void* buffer, std::size_t size);
  // Reads exactly `size` bytes or throws (disk read error 100 at a short read).
  void ReadExact(void* buffer, std::size_t size);
  // Reads up to `size` bytes from `offset` on without moving the file's
  // position, so that several threads may read one file at once.
  std::size_t ReadAt(void* buffer, std::size_t size, std::uint64_t offset);
  // Where the next Read starts.
  std::uint64_t Position();
  // Writes all bytes in one write call where the host allows it.
  void Write(std::string_view bytes);
  void Seek(std::uint64_t offset);
  std::uint64_t Size();
  // Region locks on the open file description (F_OFD_SETLK): returns 0 or the
  // DOS error of the refusal (33 when another open file holds the region).
  int TryLock(std::uint64_t offset, std::uint64_t length);
  int TryUnlock(std::uint64_t offset, std::uint64_t length);
  void Close();

  const std::string& PathText() const { return pathText_; }
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
  std::string pathText_;
};

class FileSystem {
 public:
  // `workingDirectory` is the host's current directory (absolute host path).
  FileSystem(DriveMap drives, std::string workingDirectory);
  // The drives of the environment and the process's current directory.
  static FileSystem FromProcess(const Environment& environment);

  // The host path a path text names, or the DOS error why it names none. Every
  // existing component is matched exactly, else without regard to case (of
  // several such twins the first in sorted order). A last component that does
  // not exist is kept as spelled, so a file can be created under that name.
  struct Resolution {
    std::string hostPath;
    int dosError = 0;
  };
  Resolution Resolve(std::string_view pathText) const;

  // The current directory as DOS would report it: DOS-form (C:\DOORS) when the
  // working directory lies under a mapped drive, else the host path. No
  // trailing separator except at a root.
  std::string CurrentDirectory() const;

  // True when the text names an existing regular file.
  bool FileExists(std::string_view pathText) const;

  std::optional<File> TryOpen(std::string_view pathText, OpenMode mode, int* dosError) const;
  File Open(std::string_view pathText, OpenMode mode) const;

  // Creates (or truncates) the file, writes the bytes, closes it.
  void WriteNewFile(std::string_view pathText, std::string_view bytes) const;
  // Appends the bytes to an existing file with one write, so lines appended by
  // several nodes at the same moment never interleave.
  void AppendToFile(std::string_view pathText, std::string_view bytes) const;
  // Whole content of a file (small files only).
  std::string ReadWholeFile(std::string_view pathText) const;
  void Delete(std::string_view pathText) const;

  const DriveMap& Drives() const { return drives_; }

 private:
  DriveMap drives_;
  std::string workingDirectory_;
  // The same with every link resolved, to place the working directory on a
  // drive mapped through a link.
  std::array<std::string, 26> resolvedRoots_;
  std::string resolvedWorkingDirectory_;
};

// Reads a text file line by line in large blocks, DOS style: a line ends at
// CR LF, LF or a lone CR; a Ctrl-Z (1Ah) ends the file; a line is cut to
// `maxLength` characters and the rest of it is skipped. Memory stays constant
// whatever the size of the file or the length of its lines.
class LineReader {
 public:
  explicit LineReader(File& file, std::size_t maxLength = 255);
  // The next line without its line end; false at the end of the file.
  bool Next(std::string& line);

 private:
  bool Fill();
  File& file_;
  std::size_t maxLength_;
  std::unique_ptr<char[]> buffer_;
  std::size_t start_ = 0, end_ = 0;
  bool atEnd_ = false;
  bool skipLineFeed_ = false;  // the last line ended in CR; an LF next belongs to it
};

}  // namespace platform
