// Files replaced whole or not at all, records appended after a torn line, and
// what a failure says about the host path it tried.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>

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
class ReplaceTest : public ::testing::Test {
 protected:
  ReplaceTest() : files(Drives(), dir / "DOORS") { fs::create_directories(dir.Path() / "DOORS"); }
  DriveMap Drives() const {
    DriveMap drives;
    drives.roots[2] = dir.Path().string();
    return drives;
  }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path() / "DOORS")) names.insert(entry.path().filename());
    return names;
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }
  template <typename Action>
  static IoFailure FailureOf(Action action) {
    try {
      action();
    } catch (const IoFailure& failure) {
      return failure;
    }
    return IoFailure(-1, "", "");
  }
  // The DOS error of `action` run in a child process, the files at most
  // `sizeLimit` bytes long (writing past it is EFBIG, a full disk to DOS) and,
  // when `asNobody`, as an ordinary user rather than root.
  static int DosErrorInChild(const std::function<void()>& action, rlim_t sizeLimit, bool asNobody = false) {
    pid_t child = fork();
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{sizeLimit, sizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(98);
      if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
      try {
        action();
      } catch (const IoFailure& failure) {
        _exit(failure.DosError());
      }
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  TempDir dir;
  FileSystem files;
  std::string doors = dir / "DOORS/";
};

TEST_F(ReplaceTest, ANewFileTakesThePlaceOfTheOldWithItsPermissionBitsAndLeavesNothingElse) {
  WriteFile(doors + "door.sys", "a much longer old content\r\n");
  chmod((doors + "door.sys").c_str(), 0640);
  files.WriteNewFile("C:\\DOORS\\DOOR.SYS", "new\r\n");
  EXPECT_EQ(ReadFile(doors + "door.sys"), "new\r\n");
  EXPECT_EQ(ModeOf(doors + "door.sys"), 0640u);
  EXPECT_EQ(Names(), (std::set<std::string>{"door.sys"}));
}

TEST_F(ReplaceTest, AFailedWriteKeepsTheOldFileWholeAndRemovesTheNewOne) {
  WriteFile(doors + "DOOR.SYS", "old\r\n");
  const std::string big(4096, 'x');
  EXPECT_EQ(DosErrorInChild([&] { files.WriteNewFile("DOOR.SYS", big); }, 1000), dos::kDiskWriteError);
  EXPECT_EQ(ReadFile(doors + "DOOR.SYS"), "old\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"DOOR.SYS"}));
  IoFailure failure = FailureOf([&] { files.WriteNewFile("C:\\DOORS\\NONE\\DOOR.SYS", "x"); });
  EXPECT_EQ(failure.Message(), "Runtime error 3 at create (C:\\DOORS\\NONE\\DOOR.SYS).");
  EXPECT_EQ(failure.Explanation(), "  path not found: " + dir.Path().string() + "/DOORS/NONE/DOOR.SYS");
}

// What a run killed between its new file and the rename left: taken away by
// a later replacement once it is a day old, so that a write in progress on
// another node, whose clock may be hours off ours, never loses it.
TEST_F(ReplaceTest, AReplacementTakesAwayTheStaleTemporariesOfItsName) {
  using std::chrono::hours;
  const struct {
    std::string name;
    hours age;
    bool taken;
  } planted[] = {
      {".DOOR.SYS.hg0123456789abcdef.tmp", hours(25), true},
      {".DOOR.SYS.hg4242-0.tmp", hours(25), true},  // as earlier versions named them
      {".DOOR.SYS.hgfedcba9876543210.tmp", hours(23), false},
      {".DOOR.SYS.hg4243-7.tmp", hours(0), false},
      {".DOOR.SYS.hgxyz-1.tmp", hours(48), false},
      {".CHAIN.TXT.hg4242-1.tmp", hours(48), false},
  };
  std::set<std::string> left{"DOOR.SYS"};
  for (const auto& file : planted) {
    WriteFile(doors + file.name, "part");
    fs::last_write_time(doors + file.name, fs::file_time_type::clock::now() - file.age);
    if (!file.taken) left.insert(file.name);
  }
  files.WriteNewFile("DOOR.SYS", "new");
  EXPECT_EQ(Names(), left);
}

TEST_F(ReplaceTest, LinksDevicesAndSharedFilesAreWrittenThrough) {
  WriteFile(dir / "shared", "old");
  fs::create_symlink(dir / "shared", doors + "DOOR.SYS");
  files.WriteNewFile("DOOR.SYS", "through the link");
  EXPECT_TRUE(fs::is_symlink(doors + "DOOR.SYS"));
  EXPECT_EQ(ReadFile(dir / "shared"), "through the link");

  fs::create_hard_link(dir / "shared", doors + "CHAIN.TXT");
  files.WriteNewFile("CHAIN.TXT", "both names");
  EXPECT_EQ(ReadFile(dir / "shared"), "both names");

  fs::create_symlink("/dev/null", doors + "USERS");
  files.WriteNewFile("USERS", "gone");
  EXPECT_TRUE(fs::is_symlink(doors + "USERS"));
}

// The rule the kernel applies in sticky directories: a link is followed
// only when it is the running user's or the directory owner's. Any other was
// planted by someone who may write into the directory, and is replaced, so
// that it never makes the run write (or create) a file of its choice.
TEST_F(ReplaceTest, OnlyTheLinksOfTheUserOrOfTheDirectorysOwnerAreFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "giving links to other users needs root";
  constexpr uid_t kOther = 1002, kDirectoryOwner = 1003;
  fs::create_directories(dir / "victim");
  const std::string victim = dir / "victim/.bashrc";
  WriteFile(victim, "the victim's");
  auto plant = [&](const std::string& destination, const std::string& name, uid_t owner) {
    fs::create_symlink(destination, doors + name);
    ASSERT_EQ(::lchown((doors + name).c_str(), owner, owner), 0);
  };
  plant(victim, "DOOR.SYS", kOther);
  plant(dir / "victim/new", "CHAIN.TXT", kOther);  // dangling: nothing may be created there
  files.WriteNewFile("DOOR.SYS", "door");
  files.WriteNewFile("CHAIN.TXT", "chain");
  EXPECT_EQ(ReadFile(victim), "the victim's");
  EXPECT_FALSE(fs::exists(dir / "victim/new"));
  for (const char* name : {"DOOR.SYS", "CHAIN.TXT"}) EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(doors + name)));
  EXPECT_EQ(ReadFile(doors + "DOOR.SYS"), "door");

  // The user's own link and the directory owner's are followed, and what they
  // lead to is replaced whole; a link planted there in turn is not followed.
  ASSERT_EQ(::chown(doors.c_str(), kDirectoryOwner, kDirectoryOwner), 0);
  WriteFile(dir / "shared.sys", "old");
  plant(dir / "shared.sys", "SFDOORS.DAT", kDirectoryOwner);
  plant("../shared.sys", "USERS", 0);
  plant(dir / "victim/link", "GENERIC.SYS", 0);
  fs::create_symlink(victim, dir / "victim/link");
  ASSERT_EQ(::lchown((dir / "victim/link").c_str(), kOther, kOther), 0);
  files.WriteNewFile("SFDOORS.DAT", "through the owner's link");
  EXPECT_EQ(ReadFile(dir / "shared.sys"), "through the owner's link");
  files.WriteNewFile("USERS", "through our own");
  EXPECT_EQ(ReadFile(dir / "shared.sys"), "through our own");
  files.WriteNewFile("GENERIC.SYS", "generic");
  EXPECT_EQ(ReadFile(victim), "the victim's");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "victim/link")));
  for (const char* name : {"SFDOORS.DAT", "USERS", "GENERIC.SYS"}) EXPECT_TRUE(fs::is_symlink(doors + name)) << name;
}

// A FIFO or a device at a name that is written gets the bytes only when it
// opens at once: a FIFO no one reads would hold the run for ever.
TEST_F(ReplaceTest, AFifoIsWrittenThroughOnlyWhileItHasAReader) {
  const std::string fifo = doors + "DOOR.SYS";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  IoFailure unread = FailureOf([&] { files.WriteNewFile("C:\\DOORS\\DOOR.SYS", "door"); });
  EXPECT_EQ(unread.Message(), "Runtime error 5 at create (C:\\DOORS\\DOOR.SYS).");
  EXPECT_EQ(unread.Explanation(), "  access denied (No such device or address): " + fifo + " (a FIFO)");

  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  files.WriteNewFile("C:\\DOORS\\DOOR.SYS", "door");
  char bytes[8] = {};
  EXPECT_EQ(::read(reader, bytes, sizeof bytes), 4);
  EXPECT_EQ(std::string(bytes), "door");
  ::close(reader);
  IoFailure append = FailureOf([&] { files.AppendToFile("C:\\DOORS\\DOOR.SYS", "log"); });
  EXPECT_EQ(append.Explanation(), "  access denied: " + fifo + " (a FIFO)");  // logs are regular files only
  files.WriteNewFile("C:\\DOORS\\NUL", "");
  fs::create_symlink("/dev/null", doors + "USERS");
  files.WriteNewFile("USERS", "gone");
  EXPECT_TRUE(fs::is_symlink(doors + "USERS"));
}

// With a twin's name reused, the other twins that hold an earlier caller's
// data go, so a door that reads the name in another case cannot take one for
// the current file; what the sysop made (a read-only file, a directory, a
// link of the board's own) stays.
TEST_F(ReplaceTest, ReusingATwinsNameRemovesTheOtherTwins) {
  for (const char* name : {"DOOR.SYS", "door.sys", "Door.Sys", "dOOR.SYS"}) WriteFile(doors + name, "old");
  chmod((doors + "dOOR.SYS").c_str(), 0444);
  fs::create_directory(doors + "door.SYS");
  fs::create_symlink(doors + "DOOR.SYS", doors + "DOOR.sys");
  files.WriteNewFile("C:\\DOORS\\DOOR.SYS", "new", FileSystem::Naming::kReuseTwinAlone);
  EXPECT_EQ(Names(), (std::set<std::string>{"DOOR.SYS", "DOOR.sys", "dOOR.SYS", "door.SYS"}));
  EXPECT_EQ(ReadFile(doors + "DOOR.sys"), "new");
  // Without the exact name the first twin in sorted order is the one written.
  WriteFile(doors + "chain.txt", "old");
  WriteFile(doors + "Chain.Txt", "old");
  files.WriteNewFile("CHAIN.TXT", "new", FileSystem::Naming::kReuseTwinAlone);
  EXPECT_EQ(ReadFile(doors + "Chain.Txt"), "new");
  EXPECT_FALSE(fs::exists(doors + "chain.txt"));
  // The program's own files keep their twins.
  WriteFile(doors + "hgears.ndx", "old");
  WriteFile(doors + "HGEARS.NDX", "sysop's");
  files.WriteNewFile("hgears.ndx", "new");
  EXPECT_EQ(ReadFile(doors + "HGEARS.NDX"), "sysop's");
}

// A door directory the board's user may not add to, holding a drop file it
// may write: the file is written in place, as it always was.
TEST_F(ReplaceTest, ADirectoryThatTakesNoNewFilesStillLetsItsFileBeWritten) {
  WriteFile(doors + "DOOR.SYS", "old");
  chmod((doors + "DOOR.SYS").c_str(), 0666);
  chmod(dir.Path().c_str(), 0755);
  chmod(doors.c_str(), 0555);
  EXPECT_EQ(DosErrorInChild([&] { files.WriteNewFile("DOOR.SYS", "new"); }, RLIM_INFINITY, true), 0);
  EXPECT_EQ(DosErrorInChild([&] { files.WriteNewFile("CHAIN.TXT", "new"); }, RLIM_INFINITY, true),
            dos::kAccessDenied);
  chmod(doors.c_str(), 0755);
  EXPECT_EQ(ReadFile(doors + "DOOR.SYS"), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"DOOR.SYS"}));
}

TEST_F(ReplaceTest, NamedAsSpelledReplacesTheTwinSoOneFileRemains) {
  WriteFile(doors + "DOOR.SYS", "old");
  chmod((doors + "DOOR.SYS").c_str(), 0600);
  files.WriteNewFile("C:\\DOORS\\door.sys", "new", FileSystem::Naming::kAsSpelled);
  EXPECT_EQ(Names(), (std::set<std::string>{"door.sys"}));
  EXPECT_EQ(ReadFile(doors + "door.sys"), "new");
  EXPECT_EQ(ModeOf(doors + "door.sys"), 0600u);
  // Several twins, the exact name among them.
  WriteFile(doors + "Door.Sys", "twin");
  WriteFile(doors + "DOOR.SYS", "twin");
  files.WriteNewFile("door.sys", "newer", FileSystem::Naming::kAsSpelled);
  EXPECT_EQ(Names(), (std::set<std::string>{"door.sys"}));
  EXPECT_EQ(ReadFile(doors + "door.sys"), "newer");
}

TEST_F(ReplaceTest, NamedAsSpelledRefusesAReadOnlyOrDirectoryTwinAndChangesNothing) {
  WriteFile(doors + "DOOR.SYS", "keep");
  chmod((doors + "DOOR.SYS").c_str(), 0444);
  IoFailure readOnly = FailureOf([&] { files.WriteNewFile("door.sys", "x", FileSystem::Naming::kAsSpelled); });
  EXPECT_EQ(readOnly.DosError(), dos::kAccessDenied);
  EXPECT_EQ(readOnly.Explanation(), "  access denied: " + doors + "DOOR.SYS (a read-only file)");
  fs::create_directory(doors + "CHAIN.TXT");
  EXPECT_EQ(FailureOf([&] { files.WriteNewFile("chain.txt", "x", FileSystem::Naming::kAsSpelled); }).DosError(),
            dos::kAccessDenied);
  EXPECT_EQ(Names(), (std::set<std::string>{"CHAIN.TXT", "DOOR.SYS"}));
  EXPECT_EQ(ReadFile(doors + "DOOR.SYS"), "keep");
}

TEST_F(ReplaceTest, AnAppendedRecordStartsWithALineEndAfterATornLine) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "3 12\r\n"},
      {"I I 12\r\n", "I I 12\r\n3 12\r\n"},
      {"I I 12\r", "I I 12\r3 12\r\n"},  // a lone CR ends a line for every reader
      {"I I 12 21 19", "I I 12 21 19\r\n3 12\r\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir / "GT.LOG", c.before);
    files.AppendToFile(dir / "GT.LOG", "3 12\r\n");
    EXPECT_EQ(ReadFile(dir / "GT.LOG"), c.after) << c.before;
  }
  files.AppendToFile(dir / "HGEARDOR.LOG", "I I\r\n", OpenMode::kAppendOrCreate);
  EXPECT_EQ(ReadFile(dir / "HGEARDOR.LOG"), "I I\r\n");
  IoFailure missing = FailureOf([&] { files.AppendToFile("C:\\GT.NEW", "x"); });
  EXPECT_EQ(missing.DosError(), dos::kFileNotFound);
  EXPECT_EQ(missing.Explanation(), "  file not found (No such file or directory): " + dir / "GT.NEW");
}

// An append past the file-size limit is not begun, and one that a full disk
// stops part way is cut back to where it began: no torn record is left. A
// piece an earlier version left torn gets the next record on a line of its
// own.
TEST_F(ReplaceTest, AnAppendThatCannotFinishLeavesNoTornRecord) {
  const std::string start = "I I 12 21 1991 6 14 5 9 JOHN DOE N\r\n";
  const std::string logout = "3 12 12 21 1991 6 14 17 40 JOHN DOE M\r\n";
  WriteFile(dir / "HGEARDOR.LOG", start);
  EXPECT_EQ(DosErrorInChild([&] { files.AppendToFile(dir / "HGEARDOR.LOG", logout); }, 50), dos::kDiskWriteError);
  EXPECT_EQ(ReadFile(dir / "HGEARDOR.LOG"), start);
  files.AppendToFile(dir / "HGEARDOR.LOG", logout);
  EXPECT_EQ(ReadFile(dir / "HGEARDOR.LOG"), start + logout);

  const std::string torn = start + logout.substr(0, 14);
  WriteFile(dir / "HGEARDOR.LOG", torn);
  files.AppendToFile(dir / "HGEARDOR.LOG", logout);
  EXPECT_EQ(ReadFile(dir / "HGEARDOR.LOG"), torn + "\r\n" + logout);

  // A disk with room for a few bytes of the record: a small file system of
  // its own, nearly filled.
  if (::geteuid() != 0) GTEST_SKIP() << "a small file system is mounted as root";
  const std::string disk = dir / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "no tmpfs to mount";
  const std::string log = disk + "/HGEARDOR.LOG";
  const std::string full = std::string(4096 - 10, 'x') + "\r\n";
  WriteFile(log, full);
  {
    // The rest of the disk, page by page.
    const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string page(4096, 'f');
    while (::write(filler, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
    }
    ::close(filler);
  }
  IoFailure failure = FailureOf([&] { files.AppendToFile(log, logout); });
  const std::string left = ReadFile(log);
  ::umount(disk.c_str());
  EXPECT_EQ(failure.DosError(), dos::kDiskWriteError);
  EXPECT_EQ(failure.hostError, ENOSPC);
  EXPECT_EQ(left, full);
}

TEST_F(ReplaceTest, DrivesThatLeadNowhereAreNamed) {
  DriveMap drives = Drives();
  drives.roots[3] = dir / "missing";
  FileSystem mapped(drives, dir / "DOORS");
  EXPECT_EQ(mapped.DriveProblem("D:\\GT\\GT.CNF"),
            "drive D: is mapped by HGEARS_DRIVE_D to " + dir / "missing" + ", which is not a directory");
  EXPECT_EQ(mapped.DriveProblem("e:\\GT"), "drive E: is not mapped; set HGEARS_DRIVE_E to its host directory");
  EXPECT_EQ(mapped.DriveProblem("1:\\GT"), "\"1:\" names no drive");
  EXPECT_EQ(mapped.DriveProblem("C:\\NONE\\GT"), std::nullopt);
  EXPECT_EQ(mapped.DriveProblem("\\GT"), std::nullopt);
  EXPECT_EQ(mapped.DriveProblem("/srv/gt"), std::nullopt);
  IoFailure failure = FailureOf([&] { mapped.Open("E:\\GT\\GT.LOG", OpenMode::kAppend); });
  EXPECT_EQ(failure.Explanation(), "  path not found: drive E: is not mapped; set HGEARS_DRIVE_E to its host directory");
  EXPECT_EQ(mapped.CurrentDrive(), 2);
  EXPECT_EQ(FileSystem(drives, "/").CurrentDrive(), -1);
}

}  // namespace
