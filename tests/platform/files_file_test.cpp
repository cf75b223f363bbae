/*
 * Checks what an open File does with positions, writes, closing and region locks, and how host
 * errors become DOS numbers. The fixture has no drives mapped and works in a temporary directory,
 * so bare names such as USER.CTL land there. Files are opened through FileSystem, and their
 * failures are caught as IoFailure to compare the error, the operation and sometimes the path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/host/dos_error.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"
#include "support/temp_dir.h"

namespace {

using platform::File;
using platform::FileSystem;
using platform::IoFailure;
using platform::OpenMode;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace dos = platform::dos;

class FileTest : public ::testing::Test {
 protected:
  FileTest() : files(platform::DriveMap{}, dir.Path().string()) {}
  TempDir dir;
  FileSystem files;
};

TEST_F(FileTest, ReadsSeeksAndSizes) {
  WriteFile(dir / "USER.CTL", "0123456789");
  File file = files.Open("USER.CTL", OpenMode::kRead);
  EXPECT_EQ(file.Size(), 10u);
  char buffer[4] = {};
  file.Seek(6);
  file.ReadExact(buffer, 4);
  EXPECT_EQ(std::string(buffer, 4), "6789");
  // The four bytes from 6 reached the end at 10. Read reports that as 0, whereas ReadExact treats
  // missing bytes as a failure.
  EXPECT_EQ(file.Read(buffer, 4), 0u);
  // From 8 only two of the four bytes asked for remain.
  file.Seek(8);
  try {
    file.ReadExact(buffer, 4);
    FAIL() << "a short read must fail";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.DosError(), dos::kDiskReadError);
    EXPECT_EQ(failure.operation, "read");
    EXPECT_EQ(failure.path, "USER.CTL");
  }
}

TEST_F(FileTest, ReadWriteRewritesARecordInPlace) {
  WriteFile(dir / "USER.CTL", "aaaabbbbcccc");
  File file = files.Open("USER.CTL", OpenMode::kReadWrite);
  // Skips the first four bytes, so the write covers 4 to 7 and both neighbours must survive.
  // kReadWrite must therefore not truncate.
  file.Seek(4);
  file.Write("BBBB");
  file.Close();
  EXPECT_EQ(ReadFile(dir / "USER.CTL"), "aaaaBBBBcccc");
}

TEST_F(FileTest, WritingAFileOpenForReadingFails) {
  WriteFile(dir / "GT.CNF", "x");
  File file = files.Open("GT.CNF", OpenMode::kRead);
  try {
    file.Write("y");
    FAIL() << "write must fail";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.DosError(), dos::kInvalidHandle);
    EXPECT_EQ(failure.operation, "write");
  }
}

TEST_F(FileTest, CloseTwiceIsAnInvalidHandleAndMovedFromFilesDoNotClose) {
  WriteFile(dir / "X", "x");
  File first = files.Open("X", OpenMode::kRead);
  // The descriptor passes to `second`; if `first` still closed it, a descriptor could be closed
  // twice.
  File second = std::move(first);
  char c = 0;
  EXPECT_EQ(second.Read(&c, 1), 1u);
  second.Close();
  try {
    second.Close();
    FAIL() << "second close must fail";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.DosError(), dos::kInvalidHandle);
    EXPECT_EQ(failure.operation, "close");
  }
}

// Traditional fcntl locks belong to the process and would let `second` lock over `first` here, so
// the conflict requires locks held by each open file.
TEST_F(FileTest, RegionLocksBelongToTheOpenFileNotTheProcess) {
  WriteFile(dir / "USER.CTL", std::string(1000, 'x'));
  File first = files.Open("USER.CTL", OpenMode::kReadWrite);
  File second = files.Open("USER.CTL", OpenMode::kReadWrite);
  EXPECT_EQ(first.TryLock(0, 176), 0);
  // Bytes 100 to 109 lie inside the held region 0 to 175; the next region tried starts at 176, one
  // past its end.
  EXPECT_EQ(second.TryLock(100, 10), dos::kLockViolation);
  EXPECT_EQ(second.TryLock(176, 176), 0);  // next to the region, not in it
  EXPECT_EQ(first.TryUnlock(0, 176), 0);
  EXPECT_EQ(second.TryLock(100, 10), 0);
  // Closing a file releases its locks.
  second.Close();
  // Covers both regions `second` held, 100 to 109 and 176 to 351, so it succeeds only if closing
  // released them.
  EXPECT_EQ(first.TryLock(0, 1000), 0);
}

TEST_F(FileTest, AFileOpenForReadingCanLockAgainstWriters) {
  WriteFile(dir / "USER.CTL", std::string(100, 'x'));
  File reader = files.Open("USER.CTL", OpenMode::kRead);
  File writer = files.Open("USER.CTL", OpenMode::kReadWrite);
  // An fcntl write lock needs a descriptor open for writing, so a reader's lock that keeps others
  // out cannot be that kind.
  EXPECT_EQ(reader.TryLock(0, 10), 0);
  EXPECT_EQ(writer.TryLock(0, 10), dos::kLockViolation);
}

TEST_F(FileTest, LargeWriteArrivesWhole) {
  std::string bytes(3 * 1024 * 1024, '\0');
  // The pattern runs through all 256 byte values, line ends and zeros included, so a translated or
  // lost byte shows up.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  files.WriteNewFile("BIG", bytes);
  EXPECT_EQ(ReadFile(dir / "BIG"), bytes);
  EXPECT_EQ(files.ReadWholeFile("BIG"), bytes);
}

// The kind of access decides where one errno has several meanings: EACCES is 5 in general but 33
// for a lock, and EIO is 100 on reading and 101 on writing.
TEST(DosErrorTest, HostErrorsMapToDosNumbers) {
  using dos::Access;
  struct Case {
    int error;
    Access access;
    int dos;
  };
  const Case cases[] = {
      {ENOENT, Access::kOther, 2},  {ENOTDIR, Access::kOther, 3}, {EMFILE, Access::kOther, 4},
      {ENFILE, Access::kOther, 4},  {EACCES, Access::kOther, 5},  {EROFS, Access::kOther, 5},
      {EISDIR, Access::kOther, 5},  {EPERM, Access::kOther, 5},   {ETXTBSY, Access::kOther, 5},
      {EBADF, Access::kWrite, 6},   {EIO, Access::kRead, 100},    {EIO, Access::kWrite, 101},
      {ENOSPC, Access::kWrite, 101}, {EDQUOT, Access::kWrite, 101}, {EFBIG, Access::kWrite, 101},
      {EAGAIN, Access::kLock, 33},  {EACCES, Access::kLock, 33},  {EINVAL, Access::kOther, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::FromErrno(c.error, c.access), c.dos) << std::strerror(c.error);
}

}  // namespace
