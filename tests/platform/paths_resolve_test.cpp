/*
 * Builds a small directory tree, maps DOS drive letters onto parts of it, and checks how path
 * texts become host paths and how a working directory becomes a DOS one. The fixture makes the
 * tree and maps C:; a test may then change the map before it builds a FileSystem from that map and
 * a working directory. Resolve answers with a host path and a DOS error code, where zero means
 * success.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/host/dos_error.h"
#include "platform/host/file_system.h"
#include "support/temp_dir.h"

namespace {

using platform::DriveMap;
using platform::FileSystem;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Drive C: is <temp>/c with C:\DOORS\GAME and C:\GT in it; the working
// directory is C:\DOORS.
class ResolveTest : public ::testing::Test {
 protected:
  ResolveTest() {
    fs::create_directories(dir.Path() / "c" / "DOORS" / "GAME");
    fs::create_directories(dir.Path() / "c" / "GT");
    // This directory gets no drive letter here, so tests can use it as a place off the drives or
    // map it themselves.
    fs::create_directories(dir.Path() / "d");
    drives.roots['C' - 'A'] = dir / "c";
  }
  std::string C(const std::string& below) const { return dir / "c" + below; }
  // Tests that change the drive map call this afterwards, so the FileSystem starts from the
  // changed map.
  FileSystem At(const std::string& workingDirectory) const { return FileSystem(drives, workingDirectory); }

  TempDir dir;
  DriveMap drives;
};

TEST_F(ResolveTest, DosAndHostFormsNameTheSameFiles) {
  WriteFile(C("/GT/GT.CNF"), "x");
  FileSystem files = At(C("/DOORS"));
  // "C:..\\GT" has no backslash after the colon, so it climbs from C:\DOORS; in "C:\\..\\..\\GT"
  // the surplus ".." steps stop at the drive's root instead of leaving <temp>/c.
  const char* texts[] = {"C:\\GT\\GT.CNF", "c:\\gt\\gt.cnf",  "\\GT\\GT.CNF",    "C:/GT/GT.CNF",
                         "C:\\GT\\\\.\\GT.CNF", "..\\GT\\GT.CNF", "C:..\\GT\\GT.CNF", "C:\\..\\..\\GT\\GT.CNF"};
  for (const char* text : texts) {
    FileSystem::Resolution r = files.Resolve(text);
    EXPECT_EQ(r.dosError, 0) << text;
    EXPECT_EQ(r.hostPath, C("/GT/GT.CNF")) << text;
  }
  EXPECT_EQ(files.Resolve(C("/GT/GT.CNF")).hostPath, C("/GT/GT.CNF"));
  EXPECT_EQ(files.Resolve(C("/gt/gt.cnf")).hostPath, C("/GT/GT.CNF"));
  EXPECT_EQ(files.Resolve("../GT/gt.cnf").hostPath, C("/GT/GT.CNF"));
}

TEST_F(ResolveTest, RelativeDosPathsStartAtTheCurrentDirectory) {
  FileSystem files = At(C("/DOORS"));
  EXPECT_EQ(files.Resolve("GAME\\DOOR.SYS").hostPath, C("/DOORS/GAME/DOOR.SYS"));
  EXPECT_EQ(files.Resolve("C:GAME\\DOOR.SYS").hostPath, C("/DOORS/GAME/DOOR.SYS"));
  // A trailing separator is dropped from the host path, even for the drive's root below.
  EXPECT_EQ(files.Resolve("GAME\\").hostPath, C("/DOORS/GAME"));
  EXPECT_EQ(files.Resolve("C:\\").hostPath, C(""));
}

TEST_F(ResolveTest, UnmappedDriveAndMissingDirectoryArePathNotFound) {
  FileSystem files = At(C("/DOORS"));
  EXPECT_EQ(files.Resolve("D:\\GT\\GT.CNF").dosError, platform::dos::kPathNotFound);
  // A backslash makes these DOS-form, but nothing before the colon is a drive.
  for (const char* text : {"1:\\GT\\GT.CNF", "[:\\GT", "@:\\GT", "\xff:\\GT"}) {
    // Counted from 'A' as the map's index is, '1' gives -16, '@' gives -1 and '[' gives 26, all
    // outside the 0 to 25 of the letters.
    EXPECT_EQ(files.Resolve(text).dosError, platform::dos::kPathNotFound) << text;
  }
  EXPECT_EQ(files.Resolve("C:\\NOWHERE\\GT.CNF").dosError, platform::dos::kPathNotFound);
  EXPECT_EQ(files.Resolve(C("/nowhere/x")).dosError, platform::dos::kPathNotFound);
  WriteFile(C("/GT/PLAIN"), "");
  EXPECT_EQ(files.Resolve("C:\\GT\\PLAIN\\X").dosError, platform::dos::kPathNotFound);
  // A missing last component is no error: it is what a create makes.
  FileSystem::Resolution missing = files.Resolve("C:\\GT\\New.Txt");
  EXPECT_EQ(missing.dosError, 0);
  EXPECT_EQ(missing.hostPath, C("/GT/New.Txt"));
}

TEST_F(ResolveTest, SecondDriveRootsPathsOfItsLetter) {
  drives.roots['D' - 'A'] = dir / "d/";
  FileSystem files = At(C("/DOORS"));
  // The working directory is on C:, so a D: path without a backslash starts at D:'s root. The
  // slash ending that root is not doubled.
  EXPECT_EQ(files.Resolve("D:X.TXT").hostPath, dir / "d/X.TXT");
  EXPECT_EQ(files.Resolve("d:\\X.TXT").hostPath, dir / "d/X.TXT");
  // A relative root is taken from the working directory.
  drives.roots['F' - 'A'] = "GT";
  EXPECT_EQ(At(C("")).Resolve("F:\\X.TXT").hostPath, C("/GT/X.TXT"));
}

TEST_F(ResolveTest, TwinsDifferingInCaseResolveToTheFirstInByteOrder) {
  // Both files can exist only where the host tells case apart. 'D' (44h) sorts before 'd' (64h),
  // so Door.Sys comes first.
  WriteFile(C("/GT/door.sys"), "lower");
  WriteFile(C("/GT/Door.Sys"), "mixed");
  FileSystem files = At(C("/DOORS"));
  EXPECT_EQ(files.Resolve("C:\\GT\\DOOR.SYS").hostPath, C("/GT/Door.Sys"));
  // The exact spelling wins over any twin.
  EXPECT_EQ(files.Resolve("C:\\GT\\door.sys").hostPath, C("/GT/door.sys"));
}

TEST_F(ResolveTest, CurrentDirectoryIsDosFormUnderAMappedDrive) {
  EXPECT_EQ(At(C("/DOORS")).CurrentDirectory(), "C:\\DOORS");
  EXPECT_EQ(At(C("/DOORS/GAME/")).CurrentDirectory(), "C:\\DOORS\\GAME");
  EXPECT_EQ(At(C("")).CurrentDirectory(), "C:\\");
  EXPECT_EQ(At(C("/DOORS/./GAME/..//")).CurrentDirectory(), "C:\\DOORS");
  // The longest mapped root holding the directory names the drive.
  drives.roots['E' - 'A'] = C("/DOORS");
  EXPECT_EQ(At(C("/DOORS/GAME")).CurrentDirectory(), "E:\\GAME");
  // A root that is only a prefix of the name does not hold it.
  drives.roots['E' - 'A'] = C("/DOO");
  EXPECT_EQ(At(C("/DOORS")).CurrentDirectory(), "C:\\DOORS");
  EXPECT_EQ(At(dir / "d").CurrentDirectory(), dir / "d");
}

TEST_F(ResolveTest, DriveMappedThroughALinkHoldsTheResolvedWorkingDirectory) {
  fs::create_directory_symlink(dir.Path() / "c", dir.Path() / "link");
  // Index 2 is C:, so this replaces the fixture's root while the working directory below still
  // goes through the real directory.
  drives.roots[2] = dir / "link";
  FileSystem files = At(C("/DOORS"));
  EXPECT_EQ(files.CurrentDirectory(), "C:\\DOORS");
  // The result keeps the root as it was mapped, through the link.
  EXPECT_EQ(files.Resolve("GAME\\X").hostPath, dir / "link/DOORS/GAME/X");
}

TEST_F(ResolveTest, WorkingDirectoryOffTheDrivesPutsDrivelessPathsOnTheHostRoot) {
  FileSystem files = At(dir / "d");
  EXPECT_EQ(files.Resolve("X.TXT").hostPath, dir / "d/X.TXT");
  EXPECT_EQ(files.Resolve("sub\\X.TXT").dosError, platform::dos::kPathNotFound);
  // With no current drive, a leading backslash means the host's own root; a path that names C:
  // still uses the map.
  EXPECT_EQ(files.Resolve("\\tmp").hostPath, "/tmp");
  EXPECT_EQ(files.Resolve("C:\\GT").hostPath, C("/GT"));
}

}  // namespace
