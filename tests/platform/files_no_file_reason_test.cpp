// The line that says why a path names no file to read: the host path tried and
// what is wrong on the way to it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/host/file_system.h"
#include "platform/host/no_file_reason.h"
#include "support/temp_dir.h"

namespace {

using platform::NoFileReason;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

TEST(NoFileReason, NamesTheHostPathAndWhatIsWrongWithIt) {
  TempDir dir;
  platform::DriveMap drives;
  // Roots are indexed by letter offset, so C: is slot 2. D: gets no root at all, while E: gets one
  // that is never created; the two must give different reasons.
  drives.roots['C' - 'A'] = dir / "c";
  drives.roots['E' - 'A'] = dir / "nowhere";
  fs::create_directories(dir.Path() / "c" / "GT");
  // This `gt` lies beside `c`, not inside it, so it does not disturb `c/GT`, which has to stay
  // empty for the "file not found" cases.
  fs::create_directories(dir.Path() / "gt" / "gt.cnf");  // a directory of that name
  WriteFile(dir / "plain", "a file where a directory is expected");
  ::mkfifo((dir / "fifo.cnf").c_str(), 0600);
  const platform::FileSystem files(drives, dir / "c");
  const std::string root = dir.Path().string();

  // For a missing path the reason names the first directory that fails, not the last:
  // `/gtx/sub/gt.cnf` blames `/gtx`. A drive and a host spelling of one file give the same text.
  struct Case {
    std::string text;
    std::string reason;
  } cases[] = {
      {root + "/c/GT/gt.cnf", "  file not found: " + root + "/c/GT/gt.cnf"},
      {"C:\\GT\\gt.cnf", "  file not found: " + root + "/c/GT/gt.cnf"},
      {root + "/gtx/sub/gt.cnf", "  path not found: " + root + "/gtx/sub/gt.cnf (no directory " + root + "/gtx)"},
      {"C:\\GTX\\gt.cnf", "  path not found: " + root + "/c/GTX/gt.cnf (no directory " + root + "/c/GTX)"},
      {root + "/plain/gt.cnf", "  path not found: " + root + "/plain/gt.cnf (" + root + "/plain is not a directory)"},
      {root + "/gt/gt.cnf", "  access denied: " + root + "/gt/gt.cnf (a directory)"},
      {root + "/fifo.cnf", "  access denied: " + root + "/fifo.cnf (not a regular file)"},
      {"D:\\GT\\gt.cnf", "Drive D: is not mapped; set HGEARS_DRIVE_D to its host directory."},
      {"E:\\GT\\gt.cnf",
       "Drive E: is mapped by HGEARS_DRIVE_E to " + root + "/nowhere, which is not a directory."},
  };
  // A path without a reason shows up as "(none)", which matches no expected text and so fails
  // readably.
  for (const Case& c : cases) EXPECT_EQ(NoFileReason(files, c.text).value_or("(none)"), c.reason) << c.text;

  // Written only after the loop, since the first two cases need this file absent.
  WriteFile(dir / "c/GT/GT.CNF", "CM 1\r\n");
  EXPECT_EQ(NoFileReason(files, "C:\\GT\\gt.cnf"), std::nullopt);  // its case twin is the file
}

}  // namespace
