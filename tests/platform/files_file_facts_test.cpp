// A name's kind as it is itself: a link at the name is a link, even one
// leading nowhere, and only a name nothing has is nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/host/file_facts.h"
#include "support/temp_dir.h"

namespace {

using platform::FileKind;
namespace fs = std::filesystem;

TEST(FileFacts, KindAndSizeOfWhatTheNameIsItself) {
  testing_support::TempDir dir;
  const fs::path root = dir.Path();
  testing_support::WriteFile(root / "LOG", "12345");
  fs::create_directory(root / "DIR");
  fs::create_symlink(root / "MISSING", root / "DANGLING");
  fs::create_symlink(root / "LOOP", root / "LOOP");
  ASSERT_EQ(::mkfifo((root / "FIFO").c_str(), 0600), 0);

  const struct {
    const char* name;
    FileKind kind;
    std::uint64_t size;
  } cases[] = {
      {"LOG", FileKind::kRegular, 5},
      {"DIR", FileKind::kDirectory, 0},
      {"DANGLING", FileKind::kSymbolicLink, 0},
      {"FIFO", FileKind::kOther, 0},
      {"MISSING", FileKind::kNothing, 0},
      {"LOG/UNDER", FileKind::kNothing, 0},  // a regular file on the way
      {"LOOP/UNDER", FileKind::kUnknown, 0},  // a link to itself on the way
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::FileFacts facts = platform::FactsOf((root / c.name).string());
    EXPECT_EQ(facts.kind, c.kind);
    if (c.kind != FileKind::kDirectory && c.kind != FileKind::kSymbolicLink) {
      EXPECT_EQ(facts.size, c.size);
    }
  }
}

TEST(FileFacts, ADescriptorIsAPipeOnlyWhenItIsOneAndOpenUntilClosed) {
  int pipeEnds[2], pair[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  const int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(file, 0);
  EXPECT_TRUE(platform::IsPipe(pipeEnds[0]));
  EXPECT_TRUE(platform::IsPipe(pipeEnds[1]));
  EXPECT_FALSE(platform::IsPipe(pair[0]));
  EXPECT_FALSE(platform::IsPipe(file));
  for (const int fd : {pipeEnds[0], pipeEnds[1], pair[0], pair[1], file}) {
    EXPECT_TRUE(platform::IsOpenDescriptor(fd));
    close(fd);
    EXPECT_FALSE(platform::IsOpenDescriptor(fd));
    EXPECT_FALSE(platform::IsPipe(fd));
  }
}

}  // namespace
