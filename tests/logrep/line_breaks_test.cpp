#include "logrep/line_breaks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace hgearlog {
namespace {

// The line starts of a text one byte at a time, as offsets: the first byte,
// and each byte after a LF or after a CR that no LF follows.
std::vector<std::size_t> Expected(const std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool afterLineEnd =
        i > 0 && (text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n'));
    if (i == 0 || afterLineEnd) starts.push_back(i);
  }
  return starts;
}

std::vector<ChunkScan> AvailableScans() {
  std::vector<ChunkScan> scans;
  for (ChunkScan scan : {ChunkScan::kPortable, ChunkScan::kAvx2, ChunkScan::kAvx512})
    if (ProcessorHas(scan)) scans.push_back(scan);
  return scans;
}

ChunkMasks MasksOf(ChunkScan scan, const char* chunk) {
#if HG_X86
  if (scan == ChunkScan::kAvx512) return ChunkMasksAvx512(chunk);
  if (scan == ChunkScan::kAvx2) return ChunkMasksAvx2(chunk);
#endif
  (void)scan;
  return ChunkMasksPortable(chunk);
}

TEST(LineStarts, EveryFormFindsEveryLineStartAcrossChunkEdges) {
  std::mt19937 random(7);
  const char alphabet[] = {'\r', '\n', kLogEnd, 'a', ' ', '1', 'I', '\r', '\n'};
  std::vector<std::string> texts = {
      "a\r\nb\nc\rd\x1a"
      "e\r\n\r\n\n\rI I\r\r\n"};
  // A CR LF pair across the edge of two chunks, a CR last in a chunk with
  // something else after it, and a LF first in a chunk.
  texts.push_back(std::string(63, 'x') + "\r\n" + std::string(70, 'y') + "\r");
  texts.push_back(std::string(63, 'x') + "\rI" + std::string(70, 'y') + "\r\n");
  texts.push_back(std::string(64, 'x') + "\n" + std::string(127, 'y') + "\r\n");
  for (int n = 0; n < 300; ++n) {
    std::string text(64 * (1 + random() % 5), ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    texts.push_back(text);
  }
  for (std::string text : texts) {
    text.resize((text.size() + 63) / 64 * 64, 'z');
    const std::vector<std::size_t> expected = Expected(text);
    text += 'z';  // the byte after the last chunk, which is looked at
    for (ChunkScan scan : AvailableScans()) {
      std::vector<std::size_t> found;
      std::uint64_t endsBefore = std::uint64_t{1} << 63;  // the text begins a line
      for (std::size_t at = 0; at + 64 < text.size(); at += 64) {
        const ChunkMasks masks = MasksOf(scan, text.data() + at);
        for (std::size_t i = 0; i < 64; ++i) {
          const char c = text[at + i];
          ASSERT_EQ(masks.logEnd >> i & 1, c == kLogEnd ? 1u : 0u);
          ASSERT_EQ(masks.letterI >> i & 1, c == 'I' ? 1u : 0u);
        }
        // Only the first byte of the next chunk counts, whatever follows it.
        const std::uint64_t nextLineFeeds = text[at + 64] == '\n' ? 1 : 0;
        const std::uint64_t ends = LineEndsOf(masks, nextLineFeeds);
        for (std::uint64_t starts = LineStartsOf(ends, endsBefore); starts != 0;
             starts &= starts - 1)
          found.push_back(at + static_cast<std::size_t>(std::countr_zero(starts)));
        endsBefore = ends;
      }
      ASSERT_EQ(found, expected) << testing::PrintToString(text) << " scan "
                                 << static_cast<int>(scan);
    }
  }
}

// Finds the lines to read in `text` with one of the quick forms, a chunk at
// a time, the text following a line feed.
template <class QuickLines>
void ExpectQuickLinesAgree(const std::string& text) {
  std::string bytes = "\n" + text + "z";  // the byte before the text and the one after
  const std::vector<std::size_t> starts = Expected(text);
  std::vector<std::size_t> expected;
  for (std::size_t at : starts)
    if (text[at] != 'I') expected.push_back(at);
  QuickLines quick;
  std::vector<std::size_t> found;
  long long lines = 0;
  for (std::size_t at = 0; at < text.size(); at += 64) {
    for (std::uint64_t toRead = quick.ToRead(bytes.data() + 1 + at); toRead != 0;
         toRead &= toRead - 1)
      found.push_back(at + static_cast<std::size_t>(std::countr_zero(toRead)));
    if ((at / 64 + 1) % kMostChunksCounted == 0) lines += quick.TakeLines();
  }
  lines += quick.TakeLines();
  ASSERT_EQ(found, expected) << testing::PrintToString(text);
  EXPECT_EQ(lines, static_cast<long long>(starts.size())) << testing::PrintToString(text);
  EXPECT_EQ(quick.SawLogEnd(), text.find(kLogEnd) != std::string::npos)
      << testing::PrintToString(text);
}

TEST(QuickLines, EveryFormFindsTheLinesToReadAndSeesACtrlZ) {
  std::mt19937 random(5);
  const char alphabet[] = {'\r', '\n', 'a', ' ', '1', 'I', '\r', '\n', 'x', '\n'};
  std::vector<std::string> texts = {std::string(64, 'x'),
                                    std::string(63, 'x') + "\r\nI" + std::string(62, 'y'),
                                    std::string(63, 'x') + "\rI" + std::string(63, 'y'),
                                    std::string(64 * 300, '\n')};
  for (int n = 0; n < 300; ++n) {
    std::string text(64 * (1 + random() % 5), ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    if (n % 10 == 0) text[random() % text.size()] = kLogEnd;
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    ExpectQuickLinesAgree<QuickLinesPortable>(text);
#if HG_X86
    if (ProcessorHas(ChunkScan::kAvx2)) ExpectQuickLinesAgree<QuickLinesAvx2>(text);
    if (ProcessorHas(ChunkScan::kAvx512)) ExpectQuickLinesAgree<QuickLinesAvx512>(text);
#endif
  }
}

TEST(FindLineEnd, StopsAtTheFirstCrLfOrCtrlZ) {
  for (std::size_t length : {0, 1, 15, 16, 17, 40, 100}) {
    for (char end : {'\r', '\n', kLogEnd}) {
      const std::string text = std::string(length, 'x') + end + "\n";
      EXPECT_EQ(FindLineEnd(text.data(), text.data() + text.size()), text.data() + length)
          << length;
    }
    const std::string text(length, 'x');
    EXPECT_EQ(FindLineEnd(text.data(), text.data() + length), text.data() + length) << length;
  }
}

}  // namespace
}  // namespace hgearlog
