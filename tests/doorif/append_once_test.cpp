#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "doorif/doorlog/append_once.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;
using testing_support::WriteFile;

constexpr const char* kLine = "2 12 12 21 1991 6 14 17 40 JOHN DOE M";

class AppendOnce : public ::testing::Test {
 protected:
  // Appends kLine as a logout run again would, with the log `before` as the
  // first attempt found it and `now` as it is.
  std::string Again(const std::string& before, const std::string& now) {
    WriteFile(path, now);
    hgears::AppendLineOnce(files, path, kLine, before.size());
    return ReadFile(path);
  }

  testing_support::TempDir dir;
  platform::FileSystem files{{}, dir.Path().string()};
  std::string path = dir / "hgeardor.log";
  std::string line = std::string(kLine) + "\r\n";
};

TEST_F(AppendOnce, ALineAlreadyWrittenSinceIsNotWrittenAgain) {
  const std::string old = "I I 12 21 1991 6 14 5 9 JOHN DOE M\r\n";
  const std::string other = "I I 12 21 1991 6 14 18 0 MARY SMITH Q\r\n";
  struct Case {
    const char* what;
    std::string now, after;
  } cases[] = {
      {"not written", old, old + line},
      {"written", old + line, old + line},
      {"written, lines of others after it", old + line + other, old + line + other},
      {"written after others", old + other + line, old + other + line},
      {"after a torn line of its own", old + "3 4\r\n" + line, old + "3 4\r\n" + line},
      {"ended by a lone CR", old + std::string(kLine) + "\r", old + std::string(kLine) + "\r"},
      // Only a whole line is the line.
      {"inside a longer line", old + "X" + line, old + "X" + line + line},
      {"cut short", old + std::string(kLine).substr(0, 20) + "\r\n", old + std::string(kLine).substr(0, 20) + "\r\n" + line},
      {"longer", old + std::string(kLine) + "X\r\n", old + std::string(kLine) + "X\r\n" + line},
  };
  for (const Case& c : cases) EXPECT_EQ(Again(old, c.now), c.after) << c.what;
}

TEST_F(AppendOnce, OnlyWhatCameAfterTheFirstAttemptCounts) {
  // The same line before the first attempt is another session's.
  EXPECT_EQ(Again(line, line), line + line);
  // A log started anew since (shorter than it was) is looked at whole.
  const std::string rotated = std::string(200, 'x') + "\r\n";
  EXPECT_EQ(Again(rotated, line), line);
  EXPECT_EQ(Again(rotated, "old\r\n"), "old\r\n" + line);
  // A missing log is created.
  std::filesystem::remove(path);
  hgears::AppendLineOnce(files, path, kLine, 100);
  EXPECT_EQ(ReadFile(path), line);
}

TEST_F(AppendOnce, AFirstAttemptAppendsWithoutLooking) {
  WriteFile(path, line);
  hgears::AppendLineOnce(files, path, kLine, std::nullopt);
  EXPECT_EQ(ReadFile(path), line + line);
}

TEST_F(AppendOnce, APieceLeftByAFailedWriteIsCompleted) {
  const std::string old = "I I 12 21 1991 6 14 5 9 JOHN DOE M\r\n";
  for (std::size_t cut : {std::size_t{1}, std::size_t{14}, std::strlen(kLine) - 1, std::strlen(kLine)}) {
    EXPECT_EQ(Again(old, old + std::string(kLine).substr(0, cut)), old + line) << cut;
  }
  EXPECT_EQ(Again("", std::string(kLine).substr(0, 5)), line);  // the whole log a piece
  // Not a piece of this line, or one from before the first attempt: the
  // line goes after it, on a line of its own.
  EXPECT_EQ(Again(old, old + "3 1"), old + "3 1\r\n" + line);
  EXPECT_EQ(Again(old + "2 12", old + "2 12"), old + "2 12\r\n" + line);
}

TEST_F(AppendOnce, ALongLogIsLookedThroughAcrossItsBlocks) {
  // Lines of others since the first attempt, so many that the line stands
  // where the blocks the log is read in meet, in every position.
  const std::string filler = "I I 12 21 1991 6 14 5 9 SUE WU Q\r\n";
  std::string others;
  while (others.size() < 64 * 1024 - 2 * filler.size()) others += filler;
  for (std::size_t shift = filler.size(); shift < 2 * filler.size(); ++shift) {
    const std::string now = std::string(shift, 'y') + "\r\n" + others + line + filler;
    EXPECT_TRUE(Again("", now) == now) << shift;
  }
}

TEST_F(AppendOnce, SizeOfALog) {
  EXPECT_EQ(hgears::LogSize(files, path), 0u);
  WriteFile(path, "12345");
  EXPECT_EQ(hgears::LogSize(files, path), 5u);
  EXPECT_EQ(hgears::LogSize(files, dir.Path().string()), 0u);  // a directory
}

}  // namespace
