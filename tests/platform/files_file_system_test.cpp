/*
 * Runs FileSystem against a temporary directory that stands for drive C:, with DOS spellings on
 * one side and host files on the other. A test lays out host files, calls FileSystem with a drive
 * path or a name relative to the working directory, and checks the outcome on the host side.
 * Failures come back as IoFailure exceptions, which FailureOf turns into values to compare, or as
 * the error number TryOpen fills in. Where root's rights would hide a refusal, a forked child
 * gives them up and hands the DOS error back as its exit status.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/host/dos_error.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"
#include "support/temp_dir.h"

namespace {

using platform::DriveMap;
using platform::FileSystem;
using platform::IoFailure;
using platform::OpenMode;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;
namespace dos = platform::dos;

// Drive C: is the temporary directory, the working directory C:\DOORS.
class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() : files(Drives(), dir / "DOORS") {
    // Made only after `files` is built, so the FileSystem is given a working directory that does
    // not exist yet.
    fs::create_directories(dir.Path() / "DOORS");
    fs::create_directories(dir.Path() / "GT");
  }
  DriveMap Drives() const {
    DriveMap drives;
    // Roots are indexed by drive letter from A: as 0, so 2 is C:. The other entries stay empty,
    // which makes drives such as E: and Q: unmapped in these tests.
    drives.roots[2] = dir.Path().string();
    return drives;
  }
  // The failure `action` throws, or a failure with code -1 when it throws none.
  template <typename Action>
  static IoFailure FailureOf(Action action) {
    try {
      action();
    } catch (const IoFailure& failure) {
      return failure;
    }
    // No expected DOS error is -1, so an action that wrongly succeeds fails the comparison. Passed
    // to _exit in a child it shows as status 255.
    return IoFailure(-1, "", "");
  }

  // Must stay declared before `files`: members are built in this order, and the constructor
  // already uses `dir` for the drive map and the working directory.
  TempDir dir;
  FileSystem files;
};

TEST_F(FileSystemTest, OpensAnUpperCaseFileByItsLowerCaseName) {
  WriteFile(dir / "GT/GT.CNF", "HF 15\r\n");
  EXPECT_EQ(files.ReadWholeFile("c:\\gt\\gt.cnf"), "HF 15\r\n");
  // A host path goes through the same search without regard to case, for the directory GT as well
  // as for the file.
  EXPECT_EQ(files.ReadWholeFile(dir / "gt/gt.cnf"), "HF 15\r\n");
  EXPECT_TRUE(files.FileExists("C:\\GT\\gt.cnf"));
  EXPECT_FALSE(files.FileExists("C:\\GT"));
  EXPECT_FALSE(files.FileExists("C:\\GT\\NONE"));
  // An unmapped drive is answered with false here, while Open reports the same situation as path
  // not found.
  EXPECT_FALSE(files.FileExists("Q:\\GT\\GT.CNF"));
}

// Opened where FileExists holds, nothing where nothing (or a directory) is;
// a file that is there but refuses to open, or that is no regular file, is
// the I/O-error stop, and never waits for a writer or reads without end.
TEST_F(FileSystemTest, OpenIfExistsOpensWhatFileExistsFinds) {
  WriteFile(dir / "GT/GT.CNF", "HF 15\r\n");
  std::optional<platform::File> file = files.OpenIfExists("C:\\GT\\gt.cnf");
  ASSERT_TRUE(file);
  char bytes[8] = {};
  // The file holds 7 bytes and the buffer 8, so a read that meets the end returns the short count
  // instead of failing.
  EXPECT_EQ(file->Read(bytes, sizeof bytes), 7u);
  for (const char* none : {"C:\\GT", "C:\\GT\\NONE", "Q:\\GT\\GT.CNF"}) EXPECT_FALSE(files.OpenIfExists(none)) << none;
  ::mkfifo((dir / "GT/FIFO").c_str(), 0666);
  fs::create_symlink("/dev/zero", dir / "GT/ZERO");
  // The message repeats the path as the caller spelled it, but the explanation names the host file
  // that was found: asking for zero reports ZERO.
  const std::pair<const char*, std::string> odd[] = {{"C:\\GT\\FIFO", dir / "GT/FIFO (a FIFO)"},
                                                     {"C:\\GT\\zero", dir / "GT/ZERO (a character device)"}};
  for (const auto& [text, explained] : odd) {
    // clang 14 captures no structured binding in a lambda.
    IoFailure failure = FailureOf([&, name = text] { files.OpenIfExists(name); });
    EXPECT_EQ(failure.Message(), std::string("Runtime error 5 at open (") + text + ").");
    EXPECT_EQ(failure.Explanation(), "  access denied: " + explained);
  }

  // Permission bits do not hold root back, so the refusal is provoked in a child that can drop to
  // an ordinary user without changing the test process.
  const pid_t child = fork();
  if (child == 0) {
    ::chmod(dir.Path().c_str(), 0755);  // the way to the file open to the ordinary user
    ::chmod((dir / "GT/GT.CNF").c_str(), 0);
    // The group goes first, since after setuid the process may no longer change it. Status 99
    // marks a failed drop, so it cannot pass for a DOS error.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    _exit(FailureOf([&] { files.OpenIfExists("C:\\GT\\GT.CNF"); }).DosError());
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), dos::kAccessDenied);
}

TEST_F(FileSystemTest, CreatingReusesTheHostNameOfACaseTwin) {
  WriteFile(dir / "DOORS/door.sys", "old");
  // The name differs from the host file only in case, so the existing door.sys must be rewritten.
  // A second file DOOR.SYS beside it would leave two candidates for one DOS name.
  files.WriteNewFile("C:\\DOORS\\DOOR.SYS", "new\r\n");
  EXPECT_EQ(ReadFile(dir / "DOORS/door.sys"), "new\r\n");
  EXPECT_FALSE(fs::exists(dir / "DOORS/DOOR.SYS"));
  // With no twin in the directory, the new file keeps the spelling it was given.
  files.WriteNewFile("C:\\DOORS\\Chain.Txt", "x");
  EXPECT_TRUE(fs::exists(dir / "DOORS/Chain.Txt"));
}

TEST_F(FileSystemTest, CreateTruncatesAndUsesTheUmask) {
  WriteFile(dir / "DOORS/X", "a much longer old content");
  // The umask belongs to the whole process, so it is put back right after the two writes, before
  // an assertion can leave the test.
  mode_t previous = umask(022);
  files.WriteNewFile("X", "new");
  files.WriteNewFile("Y", "");
  umask(previous);
  EXPECT_EQ(ReadFile(dir / "DOORS/X"), "new");
  struct stat status {};
  ASSERT_EQ(stat((dir / "DOORS/Y").c_str(), &status), 0);
  // Permissions 0666 with the umask 022 taken away leave 0644.
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

// Each row gives an action, the DOS error it must end in, and the operation and path the failure
// must carry. The path is compared in the caller's own spelling, neither completed with the drive
// nor turned into a host path.
TEST_F(FileSystemTest, FailuresCarryTheDosErrorOperationAndPathAsSpelled) {
  struct Case {
    const char* what;
    std::function<void()> action;
    int error;
    const char* operation;
    const char* path;
  };
  fs::create_directories(dir.Path() / "DOORS" / "SUB");
  const Case cases[] = {
      {"missing file", [&] { files.ReadWholeFile("c:\\gt\\none.cnf"); }, dos::kFileNotFound, "open", "c:\\gt\\none.cnf"},
      {"missing directory", [&] { files.WriteNewFile("C:\\NODIR\\DOOR.SYS", "x"); }, dos::kPathNotFound, "create",
       "C:\\NODIR\\DOOR.SYS"},
      {"unmapped drive", [&] { files.Open("E:\\DOOR.SYS", OpenMode::kRead); }, dos::kPathNotFound, "open",
       "E:\\DOOR.SYS"},
      {"directory read as a file", [&] { files.ReadWholeFile("SUB"); }, dos::kAccessDenied, "open", "SUB"},
      {"directory created as a file", [&] { files.WriteNewFile("C:\\DOORS\\SUB", "x"); }, dos::kAccessDenied,
       "create", "C:\\DOORS\\SUB"},
      {"append to a missing file", [&] { files.AppendToFile("C:\\GT\\HGEARDOR.LOG", "x"); }, dos::kFileNotFound,
       "append", "C:\\GT\\HGEARDOR.LOG"},
      {"delete a missing file", [&] { files.Delete("C:\\GT\\HGEARDOR.TIM"); }, dos::kFileNotFound, "delete",
       "C:\\GT\\HGEARDOR.TIM"},
      {"delete a directory", [&] { files.Delete("SUB"); }, dos::kAccessDenied, "delete", "SUB"},
  };
  for (const Case& c : cases) {
    IoFailure failure = FailureOf(c.action);
    EXPECT_EQ(failure.DosError(), c.error) << c.what;
    EXPECT_EQ(failure.operation, c.operation) << c.what;
    EXPECT_EQ(failure.path, c.path) << c.what;
  }
  // The number in the message is the DOS error: kFileNotFound is 2.
  IoFailure failure = FailureOf([&] { files.ReadWholeFile("c:\\gt\\none.cnf"); });
  EXPECT_EQ(failure.Message(), "Runtime error 2 at open (c:\\gt\\none.cnf).");
}

TEST_F(FileSystemTest, TryOpenReturnsTheErrorInsteadOfThrowing) {
  // Starts at a value no outcome uses, so the first check proves that TryOpen wrote the error. The
  // later success must likewise replace the path error left by the second call with 0.
  int error = -1;
  EXPECT_FALSE(files.TryOpen("C:\\GT\\USER.CTL", OpenMode::kReadWrite, &error));
  EXPECT_EQ(error, dos::kFileNotFound);
  EXPECT_FALSE(files.TryOpen("C:\\NONE\\USER.CTL", OpenMode::kRead, &error));
  EXPECT_EQ(error, dos::kPathNotFound);
  WriteFile(dir / "GT/USER.CTL", "record");
  std::optional<platform::File> file = files.TryOpen("C:\\GT\\user.ctl", OpenMode::kReadWrite, &error);
  ASSERT_TRUE(file);
  EXPECT_EQ(error, 0);
  // The host file is USER.CTL, yet the File remembers the name it was opened by.
  EXPECT_EQ(file->PathText(), "C:\\GT\\user.ctl");
}

TEST_F(FileSystemTest, ReadOnlyFileRefusesWritingWithAccessDenied) {
  WriteFile(dir / "DOORS/DOOR.SYS", "keep");
  chmod((dir / "DOORS/DOOR.SYS").c_str(), 0444);
  // Shared by both branches below, so that an ordinary user and the root child try exactly the
  // same open.
  auto attempt = [&] {
    int error = 0;
    files.TryOpen("C:\\DOORS\\DOOR.SYS", OpenMode::kCreate, &error);
    return error;
  };
  if (geteuid() != 0) {
    EXPECT_EQ(attempt(), dos::kAccessDenied);
  } else {
    // Root ignores permission bits: try as an ordinary user in a child.
    chmod(dir.Path().c_str(), 0755);
    // The ordinary user must be able to pass through both directories, or the refusal would come
    // from the way there and not from the file's own mode.
    chmod((dir / "DOORS").c_str(), 0755);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
      _exit(attempt());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checked before the status is read, because a child ended by a signal has no exit status to
    // compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), dos::kAccessDenied);
  }
  // kCreate empties an existing file, so the kept content shows that the refusal came before any
  // truncation.
  EXPECT_EQ(ReadFile(dir / "DOORS/DOOR.SYS"), "keep");
}

// The same for root, which the host would let write over the file.
TEST_F(FileSystemTest, ReadOnlyFileRefusesEveryWriteWhoeverRuns) {
  // Lower case on the host and upper case in the calls: the write permission has to be checked on
  // the case twin that was found.
  WriteFile(dir / "DOORS/door.sys", "keep");
  chmod((dir / "DOORS/door.sys").c_str(), 0444);
  for (OpenMode mode : {OpenMode::kCreate, OpenMode::kAppend, OpenMode::kAppendOrCreate}) {
    int error = 0;
    EXPECT_FALSE(files.TryOpen("C:\\DOORS\\DOOR.SYS", mode, &error)) << static_cast<int>(mode);
    EXPECT_EQ(error, dos::kAccessDenied) << static_cast<int>(mode);
  }
  // The throwing way in must refuse with the same error that TryOpen returns.
  EXPECT_EQ(FailureOf([&] { files.WriteNewFile("DOOR.SYS", "new"); }).DosError(), dos::kAccessDenied);
  EXPECT_EQ(ReadFile(dir / "DOORS/door.sys"), "keep");
  EXPECT_EQ(files.ReadWholeFile("DOOR.SYS"), "keep");  // reading it is fine
}

TEST_F(FileSystemTest, FullDiskIsADiskWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this host";
  // Linux lets /dev/full be opened but fails writes to it with ENOSPC. That is why the operation
  // expected below is "write" and not "create".
  fs::create_symlink("/dev/full", dir.Path() / "DOORS" / "DOOR.SYS");
  IoFailure failure = FailureOf([&] { files.WriteNewFile("C:\\DOORS\\DOOR.SYS", "line\r\n"); });
  EXPECT_EQ(failure.DosError(), dos::kDiskWriteError);
  EXPECT_EQ(failure.operation, "write");
  EXPECT_EQ(failure.path, "C:\\DOORS\\DOOR.SYS");
}

TEST_F(FileSystemTest, AppendAddsAtTheEndInOneWritePerCall) {
  WriteFile(dir / "GT/HGEARDOR.LOG", "first\r\n");
  // Opened while the file holds only the first line. An offset remembered from here would make the
  // third line overwrite the second.
  platform::File other = files.Open("C:\\GT\\HGEARDOR.LOG", OpenMode::kAppend);
  files.AppendToFile("c:\\gt\\hgeardor.log", "second\r\n");
  // A second writer opened earlier still appends after what others added.
  other.Write("third\r\n");
  other.Close();
  EXPECT_EQ(ReadFile(dir / "GT/HGEARDOR.LOG"), "first\r\nsecond\r\nthird\r\n");
}

TEST_F(FileSystemTest, DeleteRemovesTheFileWhateverItsCase) {
  WriteFile(dir / "GT/hgeardor.tim", "x");
  files.Delete("C:\\GT\\HGEARDOR.TIM");
  EXPECT_FALSE(fs::exists(dir / "GT/hgeardor.tim"));
}

TEST_F(FileSystemTest, FromProcessUsesTheProcessDirectoryAndDriveVariables) {
  fs::path previous = fs::current_path();
  fs::current_path(dir.Path() / "DOORS");
  FileSystem process = FileSystem::FromProcess(
      platform::Environment::Of({{"HGEARS_DRIVE_C", dir.Path().string() + "/"}}));
  // The process leaves the directory before the checks, so CurrentDirectory must return what
  // FromProcess took at the call.
  fs::current_path(previous);
  EXPECT_EQ(process.CurrentDirectory(), "C:\\DOORS");
  // The variable ended in a slash, and the stored root must not.
  EXPECT_EQ(process.Drives().roots[2], dir.Path().string());
  EXPECT_TRUE(process.Drives().roots[3].empty());
}

}  // namespace

// The link rule, on the way and at the name: in a directory of user 1001, a
// link of user 1002 is not followed (a name read counts as no file, a name
// written is replaced, an append and a directory on the way stop with access
// denied), while one of the directory's owner is, relative links and ".."
// as the kernel takes them; a loop of links ends.
TEST_F(FileSystemTest, LinksAreFollowedOnlyWhenTheRunnersOrTheDirectoryOwners) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of other users are made as root";
  fs::create_directories(dir.Path() / "OWN");
  fs::create_directories(dir.Path() / "SHARED");
  WriteFile(dir / "OWN/FILE", "own\r\n");
  ASSERT_EQ(::chown((dir / "SHARED").c_str(), 1001, 1001), 0);
  auto link = [&](const std::string& destination, const std::string& name, uid_t owner) {
    fs::create_symlink(destination, dir / ("SHARED/" + name));
    // lchown changes the owner of the link itself; chown would follow it and change the file it
    // leads to.
    ASSERT_EQ(::lchown((dir / ("SHARED/" + name)).c_str(), owner, owner), 0);
  };
  link(dir / "OWN/FILE", "PLANTED", 1002);
  link(dir / "OWN", "PLANTEDDIR", 1002);
  // A relative destination counts from the directory the link lies in, so from SHARED this leads
  // to OWN beside it.
  link("../OWN", "OWNERS", 1001);
  link("LOOP", "LOOP", 1001);
  const std::string note = " (a symbolic link owned by uid 1002; only links of this user or of the directory's owner are followed)";

  EXPECT_FALSE(files.FileExists("C:\\SHARED\\PLANTED"));
  EXPECT_EQ(files.SizeOf("C:\\SHARED\\PLANTED"), std::nullopt);
  EXPECT_EQ(files.OpenIfExists("C:\\SHARED\\PLANTED"), std::nullopt);
  // At the name itself a refused link reads as a missing file, but the explanation still tells
  // why. The append below gets access denied instead.
  IoFailure read = FailureOf([&] { files.ReadWholeFile("C:\\SHARED\\PLANTED"); });
  EXPECT_EQ(read.DosError(), dos::kFileNotFound);
  EXPECT_EQ(read.Explanation(), "  file not found: " + dir / "SHARED/PLANTED" + note);
  IoFailure append = FailureOf([&] { files.AppendToFile("C:\\SHARED\\PLANTED", "x\r\n"); });
  EXPECT_EQ(append.Explanation(), "  access denied: " + dir / "SHARED/PLANTED" + note);
  // With the refused link as a directory on the way, reading, creating and deleting all stop
  // alike, and the explanation names the link and not the file behind it.
  for (const auto& action : std::vector<std::function<void()>>{
           [&] { files.ReadWholeFile("C:\\SHARED\\PLANTEDDIR\\FILE"); },
           [&] { files.OpenIfExists("C:\\SHARED\\PLANTEDDIR\\FILE"); },
           [&] { files.WriteNewFile("C:\\SHARED\\PLANTEDDIR\\FILE", "new"); },
           [&] { files.WriteNewFile("C:\\SHARED\\PLANTEDDIR\\NEW", "new"); },
           [&] { files.Delete("C:\\SHARED\\PLANTEDDIR\\FILE"); }}) {
    IoFailure onTheWay = FailureOf(action);
    EXPECT_EQ(onTheWay.DosError(), dos::kAccessDenied);
    EXPECT_EQ(onTheWay.Explanation(), "  access denied: " + dir / "SHARED/PLANTEDDIR" + note);
  }
  // The link is replaced by a plain file of its name, so the file it led to keeps its content.
  files.WriteNewFile("C:\\SHARED\\PLANTED", "new");
  EXPECT_FALSE(fs::is_symlink(dir / "SHARED/PLANTED"));
  EXPECT_EQ(ReadFile(dir / "SHARED/PLANTED"), "new");
  EXPECT_EQ(ReadFile(dir / "OWN/FILE"), "own\r\n");
  EXPECT_EQ(fs::directory_iterator(dir / "OWN")->path().filename(), "FILE");

  EXPECT_EQ(files.ReadWholeFile("C:\\SHARED\\OWNERS\\FILE"), "own\r\n");
  files.AppendToFile("C:\\SHARED\\OWNERS\\FILE", "more\r\n");
  EXPECT_EQ(ReadFile(dir / "OWN/FILE"), "own\r\nmore\r\n");
  IoFailure loop = FailureOf([&] { files.ReadWholeFile("C:\\SHARED\\LOOP"); });
  // The host's errno is kept beside the DOS number, which lets a loop be told from other failures.
  EXPECT_EQ(loop.hostError, ELOOP);
}
