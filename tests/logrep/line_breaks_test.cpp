#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "logrep/line_breaks.h"

namespace hgearlog {
namespace {

// The line ends one byte at a time.
std::vector<std::uint16_t> Expected(const std::string& text, bool crBefore) {
  std::vector<std::uint16_t> ends;
  bool afterCr = crBefore;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == kLogEnd || (c == '\n' && !afterCr)) ends.push_back(static_cast<std::uint16_t>(i));
    afterCr = c == '\r' || c == kLogEnd;
  }
  return ends;
}

TEST(FindLineBreaks, BothFormsFindEveryLineEndAcrossChunkEdges) {
  std::mt19937 random(7);
  const char alphabet[] = {'\r', '\n', kLogEnd, 'a', ' ', '1', '\r', '\n'};
  std::vector<std::string> texts = {"", "abc", "a\r\nb\nc\rd\x1a" "e\r\n\r\n\n\r"};
  // A CR LF pair across the edge of two 64-byte chunks, and a CR last.
  texts.push_back(std::string(63, 'x') + "\r\n" + std::string(70, 'y') + "\r");
  texts.push_back(std::string(64, 'x') + "\n" + std::string(127, 'y') + "\r\n");
  for (int n = 0; n < 200; ++n) {
    std::string text(random() % 300, ' ');
    for (char& c : text) c = alphabet[random() % sizeof alphabet];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (bool crBefore : {false, true}) {
      const std::vector<std::uint16_t> expected = Expected(text, crBefore);
      for (auto find : {FindLineBreaks, FindLineBreaksPortable}) {
        std::vector<std::uint16_t> out(text.size() + 64);
        bool cr = crBefore;
        const std::size_t count = find(text.data(), text.data() + text.size(), cr, out.data());
        out.resize(count);
        ASSERT_EQ(out, expected) << testing::PrintToString(text) << " crBefore " << crBefore;
        ASSERT_EQ(cr, text.empty() ? crBefore : text.back() == '\r' || text.back() == kLogEnd);
      }
    }
  }
}

}  // namespace
}  // namespace hgearlog
