// Directories made when missing and symbolic links placed in one step.
#include "platform/host/directory_making.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "support/temp_dir.h"

namespace {

using platform::MakeDirectoryIfMissing;
using platform::PlaceSymbolicLink;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;
namespace fs = std::filesystem;

TEST(DirectoryMaking, MakesAMissingDirectoryWithTheModeAndTakesOneThatIsThere) {
  TempDir dir;
  const std::string path = dir / "node";
  const mode_t before = ::umask(0);
  const int made = MakeDirectoryIfMissing(path, 0750);
  ::umask(before);
  ASSERT_EQ(made, 0);
  struct stat facts {};
  ASSERT_EQ(::stat(path.c_str(), &facts), 0);
  EXPECT_TRUE(S_ISDIR(facts.st_mode));
  EXPECT_EQ(facts.st_mode & 07777, 0750U);
  WriteFile(dir / "node/kept", "x");
  EXPECT_EQ(MakeDirectoryIfMissing(path, 0700), 0);
  EXPECT_EQ(ReadFile(dir / "node/kept"), "x");
}

TEST(DirectoryMaking, SaysWhyADirectoryCannotBeMade) {
  TempDir dir;
  WriteFile(dir / "plain", "a file");
  EXPECT_EQ(MakeDirectoryIfMissing(dir / "plain", 0770), ENOTDIR);
  EXPECT_EQ(MakeDirectoryIfMissing(dir / "missing/node", 0770), ENOENT);
  EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}

TEST(SymbolicLinkPlacing, PlacesReplacesAndLeavesNoFreshNameBehind) {
  TempDir dir;
  WriteFile(dir / "one", "first");
  WriteFile(dir / "two", "second");
  const std::string link = dir / "shared";
  ASSERT_EQ(PlaceSymbolicLink(dir / "one", link), 0);
  EXPECT_EQ(fs::read_symlink(link), fs::path(dir / "one"));
  EXPECT_EQ(ReadFile(link), "first");
  // Pointing already where it should: left as it is.
  ASSERT_EQ(PlaceSymbolicLink(dir / "one", link), 0);
  ASSERT_EQ(PlaceSymbolicLink(dir / "two", link), 0);
  EXPECT_EQ(ReadFile(link), "second");
  // A plain file of the name is replaced by the link too.
  WriteFile(dir / "plainname", "plain");
  ASSERT_EQ(PlaceSymbolicLink(dir / "one", dir / "plainname"), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "plainname"));
  EXPECT_EQ(ReadFile(dir / "plainname"), "first");
  // A stale fresh name from a node that stopped half-way does no harm.
  ASSERT_EQ(::symlink("nowhere", (link + ".new").c_str()), 0);
  ASSERT_EQ(PlaceSymbolicLink(dir / "one", link), 0);
  EXPECT_EQ(ReadFile(link), "first");
  EXPECT_FALSE(fs::is_symlink(link + ".new"));
}

TEST(SymbolicLinkPlacing, AFailureLeavesTheNameAsItWas) {
  TempDir dir;
  WriteFile(dir / "one", "first");
  fs::create_directories(dir.Path() / "full");
  WriteFile(dir / "full/inside", "kept");
  // A non-empty directory of the name cannot be renamed over.
  EXPECT_NE(PlaceSymbolicLink(dir / "one", dir / "full"), 0);
  EXPECT_TRUE(fs::is_directory(dir / "full"));
  EXPECT_EQ(ReadFile(dir / "full/inside"), "kept");
  EXPECT_FALSE(fs::is_symlink(dir / "full.new"));
  EXPECT_EQ(PlaceSymbolicLink(dir / "one", dir / "missing/shared"), ENOENT);
}

}  // namespace
