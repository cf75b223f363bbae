#include <gtest/gtest.h>

#include <vector>

#include "platform/host/file_system.h"
#include "support/temp_dir.h"

namespace {

using platform::FileSystem;
using platform::LineReader;
using platform::OpenMode;
using testing_support::TempDir;
using testing_support::WriteFile;

std::vector<std::string> LinesOf(const std::string& content, std::size_t maxLength = 255) {
  TempDir dir;
  WriteFile(dir / "T.TXT", content);
  FileSystem files(platform::DriveMap{}, dir.Path().string());
  platform::File file = files.Open("T.TXT", OpenMode::kRead);
  LineReader reader(file, maxLength);
  std::vector<std::string> lines;
  std::string line;
  while (reader.Next(line)) lines.push_back(line);
  EXPECT_FALSE(reader.Next(line)) << "the end stays the end";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReaderTest, EveryDosLineEndFormEndsALine) {
  struct Case {
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"last without end", {"last without end"}},
      {"a\r\r\nb", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(LinesOf(c.content), c.lines) << testing::PrintToString(c.content);
}

TEST(LineReaderTest, CtrlZEndsTheFile) {
  EXPECT_EQ(LinesOf("a\r\nb\x1a\r\nc\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(LinesOf("a\r\n\x1a"), (Lines{"a"}));
  EXPECT_EQ(LinesOf("\x1a" "a\r\n"), Lines{});
}

TEST(LineReaderTest, NulBytesAreOrdinaryCharacters) {
  EXPECT_EQ(LinesOf(std::string("a\0b\r\n\0\r\n", 8)), (Lines{std::string("a\0b", 3), std::string(1, '\0')}));
}

TEST(LineReaderTest, LongLinesAreCutAndTheirRestSkipped) {
  std::string longLine(10000, 'x');
  longLine[254] = 'y';
  longLine[255] = 'z';
  EXPECT_EQ(LinesOf(longLine + "\r\nnext\r\n"), (Lines{longLine.substr(0, 255), "next"}));
  EXPECT_EQ(LinesOf("abcdef\nab\n", 3), (Lines{"abc", "ab"}));
}

TEST(LineReaderTest, LinesAcrossBlockBoundaries) {
  // A CR LF split by the 64 KiB block boundary is one line end, and a line
  // running over the boundary is whole.
  std::string content(65535, 'a');
  content += "\r\nb";
  content += std::string(70000, 'c') + "\r\nlast";
  Lines lines = LinesOf(content, 200000);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(65535, 'a'));
  EXPECT_EQ(lines[1], "b" + std::string(70000, 'c'));
  EXPECT_EQ(lines[2], "last");
}

}  // namespace

namespace {

// The first line as ReadFirstLine gives it, and how far into the file it read.
std::pair<std::string, std::uint64_t> FirstLineOf(const std::string& content, std::size_t maxLength) {
  TempDir dir;
  WriteFile(dir / "T.TXT", content);
  FileSystem files(platform::DriveMap{}, dir.Path().string());
  platform::File file = files.Open("T.TXT", OpenMode::kRead);
  std::string line = platform::ReadFirstLine(file, maxLength);
  return {line, file.Position()};
}

// The caller file's first line is all that counts: it is the first line
// LineReader finds, and nothing past its first `maxLength` bytes is read,
// however long the file runs on without a line end.
TEST(ReadFirstLineTest, IsTheReadersFirstLineReadNoFurtherThanItsLength) {
  const std::string longLine(70000, 'x');
  for (const std::string& content :
       {std::string(), std::string("a\r\nb"), std::string("\r\nb"), std::string("ab\x1a" "c\r\n"),
        std::string("a\rb"), std::string("a\nb"), std::string("abcdefgh"), std::string("abcd\r\n"),
        std::string("abc\0d\r\n", 7), longLine, longLine + "\r\nb"}) {
    for (std::size_t maxLength : {4u, 255u}) {
      const Lines lines = LinesOf(content, maxLength);
      const auto [line, position] = FirstLineOf(content, maxLength);
      EXPECT_EQ(line, lines.empty() ? std::string() : lines.front()) << testing::PrintToString(content.substr(0, 12));
      EXPECT_LE(position, maxLength);
    }
  }
}

}  // namespace
