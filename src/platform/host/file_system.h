#pragma once
// Files as the programs see them: DOS-form and host-form path texts, drive
// letters mapped to host directories (HGEARS_DRIVE_C=/srv/bbs/c), names resolved
// component by component without regard to case, and failures reported as DOS
// error numbers. Operations that throw raise IoFailure (the I/O-error stop);
// the Try forms return the DOS error instead, for the failures that a caller
// answers with a message of its own.
//
// The link rule. A board is shared: other users may write into its
// directories, and a name there may be a symbolic link to a file of ours.
// A symbolic link is followed only when it belongs to the running user or
// to the owner of the directory holding it (the kernel's rule for sticky
// directories), and this holds for every name that is read, written or
// appended to and for every directory on the way to it. It is checked on
// what was opened, never on an earlier look at the name: a path is walked
// from the host root one component at a time, each opened with O_NOFOLLOW
// relative to the directory before it, a link's owner read from the link
// opened as it is (platform/file_opening.h). A link the rule refuses is
// never followed: on the way to a name it is the runtime error, whose
// explanation line names the link and its owner; at a name it is replaced
// by a write, counts as no file for a read and is the runtime error for an
// append.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/environment.h"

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
  // `hostPath` is where the file lies on the host, for the explanation of a
  // failure; empty when it is not known.
  File(int fd, std::string pathText, std::string hostPath = {});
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
  std::string hostPath_;
};

// A text such as DriveProblem gives, as a console line of its own: its first
// letter upper-cased and a full stop at the end.
std::string AsSentence(std::string text);

// How long an append waits for the lock of another run's append.
constexpr int kAppendLockSeconds = 10;

// `record` as appended to a log of `size` bytes: after CR LF when the log's
// last byte is not a line end (a piece of a line a failed write left).
std::string AfterLastLine(File* log, std::uint64_t size, std::string_view record);

// "create", "append" or "open": the operation a runtime error names.
const char* OperationOf(OpenMode mode);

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
    // For a text that names nothing: the host path as far as it was found,
    // the rest as spelled, or why there is none (a drive that is not mapped).
    std::string tried;
    // The S_IFMT bits of what the host path names, links followed, when the
    // look-up saw them; 0 when it did not.
    unsigned type = 0;
  };
  Resolution Resolve(std::string_view pathText) const;

  // Why a DOS-form text lies on no host directory: "drive D: is not mapped;
  // set HGEARS_DRIVE_D to its host directory", or the mapped directory that
  // does not exist. nullopt when its drive is there (or it is host-form).
  std::optional<std::string> DriveProblem(std::string_view pathText) const;

  // The current directory as DOS would report it: DOS-form (C:\DOORS) when the
  // working directory lies under a mapped drive, else the host path. No
  // trailing separator except at a root.
  std::string CurrentDirectory() const;
  // The drive of the working directory, 0 for A: to 25 for Z:; -1 when it lies
  // on no mapped drive (then there is no DOS root directory either).
  int CurrentDrive() const;

  // True when the text names an existing regular file.
  bool FileExists(std::string_view pathText) const;
  // The size of the regular file the text names; nullopt when it names none.
  std::optional<std::uint64_t> SizeOf(std::string_view pathText) const;

  // The file opened for reading when the text names something other than a
  // directory, else nullopt (nothing there, a link the link rule refuses,
  // or a directory, which is no file); what is there but cannot be opened,
  // or is no regular file (a FIFO, a device), is the I/O-error stop, as for
  // Open. The name is looked up once.
  std::optional<File> OpenIfExists(std::string_view pathText) const;

  // Opening never waits. For reading and appending (the host's files and
  // the program's own) only a regular file opens: any other kind but a
  // directory is the I/O-error stop, also for TryOpen, since no message of a
  // caller fits it ("access denied: PATH (a FIFO)"). kCreate writes through
  // a FIFO or a device only when it opens at once.
  std::optional<File> TryOpen(std::string_view pathText, OpenMode mode, int* dosError) const;
  File Open(std::string_view pathText, OpenMode mode) const;

  // How a replaced file is named when a file of the same name in another
  // letter case exists: that file's name is reused (DOS's way), alone or
  // with the other twins removed once the new file is in place, or the name
  // is taken as spelled and every twin removed.
  enum class Naming { kReuseTwin, kReuseTwinAlone, kAsSpelled };

  // Replaces the file whole with the bytes: they go to a new file in the same
  // directory, which is then renamed over the old one, so a reader, a later
  // run or a killed one finds the old file or the new one, never a part; on a
  // failure the old file stays. The new file keeps the old one's permission
  // bits, and its owner and group where the host lets us. A symbolic link at
  // the name is followed under the link rule; any other link is replaced by
  // the new file. A name that is not a regular file (a device, a FIFO) or a
  // file with several links is written through instead, as DOS would, a
  // FIFO or a device only when it opens at once; so is a file whose
  // directory refuses new files. What is written through is opened without
  // following a link and looked at on its descriptor before anything is
  // truncated. A read-only file is refused with access denied. Twins that
  // go are regular files only, removed from the directory opened, never
  // through a link.
  //
  // With kOwnerOnly the file ends with mode 0600 however it is placed, a new
  // name, a replaced file of any mode or a file written through, and no one
  // else can open the bytes on the way; a FIFO or a device keeps its mode.
  // A file written through whose mode cannot be changed is refused with
  // access denied before anything is written.
  enum class Access { kAsReplaced, kOwnerOnly };
  void WriteNewFile(std::string_view pathText, std::string_view bytes, Naming naming = Naming::kReuseTwin,
                    Access access = Access::kAsReplaced) const;
  // As WriteNewFile for bytes read from `original` (the settings file's
  // .bak): the copy takes the original's owner, group and permission bits,
  // and loses the group's bits where it cannot take its group, so it is
  // never open to more users than the original. It always replaces the name
  // itself: a link there is not followed, a file of several links not
  // written through.
  void WriteCopy(std::string_view pathText, std::string_view bytes, File& original) const;
  // Appends the bytes to a file with one write, so records appended by several
  // nodes at the same moment never interleave. When the file's last byte is
  // not a line end (a write torn by an earlier version) the record starts
  // with CR LF, so it cannot be glued to the torn piece. `mode` is kAppend (a
  // missing file is the I/O-error stop) or kAppendOrCreate. Only a regular
  // file is appended to, as Open does; see AppendUnderLock.
  void AppendToFile(std::string_view pathText, std::string_view bytes, OpenMode mode = OpenMode::kAppend) const;
  // What `compose` makes of the log's present end is appended, under the
  // log's own lock, so that no other append of ours comes between the look
  // and the write: `compose` is given the log (null when it cannot be read)
  // and its size, and returns the bytes (nothing for none). The lock is an
  // open-file-description lock on one byte far past any record, waited for
  // at most kAppendLockSeconds (then lock violation 33, never a hang). A
  // write that fails part way (a full disk) is cut back to where it began,
  // and one that would pass the file-size limit is not begun: no torn
  // record is left in the log.
  void AppendUnderLock(std::string_view pathText, OpenMode mode,
                       const std::function<std::string(File* log, std::uint64_t size)>& compose) const;
  // Whole content of a file (small files only).
  std::string ReadWholeFile(std::string_view pathText) const;
  void Delete(std::string_view pathText) const;

  const DriveMap& Drives() const { return drives_; }

 private:
  // An open file, or why there is none: the DOS error, the host path tried
  // (with a note for the program's own refusals) and the host's errno.
  struct Opened {
    std::optional<File> file;
    int dosError = 0;
    std::string tried;
    int hostError = 0;
    // The name is not the kind of file the mode opens (a FIFO or a device
    // for reading): a runtime error for every caller.
    bool refused = false;
    // The name is a link the rule does not follow, for reading: no file.
    bool linkRefused = false;
  };
  Opened OpenOrExplain(std::string_view pathText, OpenMode mode) const;
  // `alsoRead`: a file opened for writing is opened for reading too.
  Opened OpenResolved(std::string_view pathText, const Resolution& resolution, OpenMode mode,
                      bool alsoRead = false) const;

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

// The first line of a file, as LineReader would give it with `maxLength`,
// read no further than its first `maxLength` bytes: nothing past them can
// change it, however large the file.
std::string ReadFirstLine(File& file, std::size_t maxLength = 255);

}  // namespace platform
