// Glyphs in the reader's character set: which set the environment names, and
// each set's glyphs for code page 437.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/host/glyph_output.h"

namespace platform {
namespace {

TEST(GlyphOutput, EveryByteHasOneGlyphAndNoneIsAControl) {
  for (Charset charset : {Charset::kAscii, Charset::kCp437}) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string glyph;
      AppendGlyph(glyph, static_cast<std::uint8_t>(byte), charset);
      ASSERT_EQ(glyph.size(), 1u) << byte;
      const auto out = static_cast<std::uint8_t>(glyph[0]);
      EXPECT_TRUE(out >= 0x20 && out != 0x7F) << byte;
      if (charset == Charset::kAscii) {
        EXPECT_LT(out, 0x80) << byte;
      }
      if (byte >= 0x20 && byte < 0x7F) {
        EXPECT_EQ(out, byte);
      }
    }
  }
}

TEST(GlyphOutput, TheNearestAscii) {
  struct Case {
    std::string cp437, ascii;
  } cases[] = {
      {"\xDA\xC4\xBF\xB3\xC0\xD9", "+-+|++"},                      // the status box
      {"\xC9\xCD\xBB\xBA\xC8\xBC\xC5\xCE\xB4\xC3", "+-+|++++++"},  // double lines, joints
      {"\xDB\xDC\xDF\xDD\xDE\xB0\xB1\xB2", "########"},            // blocks and shades
      {"\x19\x18\x07\x01\x7F\xFE", "******"},  // arrows, bullet, face, house, square
      {"\x80\x82\xE1\x9C\xF8", "*****"},       // letters and signs beyond ASCII
      {std::string("\x00 \xFF", 3), "   "},    // the blanks
      {"Tel#: 555", "Tel#: 555"},
  };
  for (const auto& c : cases) EXPECT_EQ(GlyphText(c.cp437, Charset::kAscii), c.ascii) << c.ascii;
}

TEST(GlyphOutput, Cp437KeepsTheBytesButNotTheControls) {
  EXPECT_EQ(GlyphText("\xDA\xC4\x80\x9B\xFF", Charset::kCp437), "\xDA\xC4\x80\x9B\xFF");
  EXPECT_EQ(GlyphText(std::string("\x19\x1B\x0D\x7F\x00", 5), Charset::kCp437), "**** ");
  EXPECT_EQ(GlyphText("\xDA\x19", Charset::kUtf8), "┌↓");
}

TEST(GlyphOutput, TheLocalesCharacterSet) {
  struct Case {
    std::map<std::string, std::string> env;
    Charset charset;
  } cases[] = {
      {{}, Charset::kAscii},
      {{{"LANG", "C"}}, Charset::kAscii},
      {{{"LANG", "POSIX"}}, Charset::kAscii},
      {{{"LANG", ""}}, Charset::kAscii},
      {{{"LANG", "C.UTF-8"}}, Charset::kUtf8},
      {{{"LANG", "C.utf8"}}, Charset::kUtf8},
      // Names of locales the system may lack: their character set by the name.
      {{{"LANG", "xx_XX.UTF-8"}}, Charset::kUtf8},
      {{{"LANG", "xx_XX.utf8@euro"}}, Charset::kUtf8},
      {{{"LANG", "en_US.ISO-8859-1"}}, Charset::kAscii},
      {{{"LANG", "de_DE@euro"}}, Charset::kAscii},
      {{{"LANG", "xx_XX"}}, Charset::kAscii},
      // LC_ALL before LC_CTYPE before LANG; an empty one does not count.
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, Charset::kAscii},
      {{{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, Charset::kUtf8},
      {{{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "C"}}, Charset::kUtf8},
      {{{"LANG", "C.UTF-8"}, {"LC_ALL", ""}}, Charset::kUtf8},
      // HGEARS_CHARSET before the locale; a value it does not know leaves it to the locale.
      {{{"LANG", "C.UTF-8"}, {"HGEARS_CHARSET", "cp437"}}, Charset::kCp437},
      {{{"HGEARS_CHARSET", "CP437"}}, Charset::kCp437},
      {{{"HGEARS_CHARSET", "IBM437"}}, Charset::kCp437},
      {{{"HGEARS_CHARSET", "utf-8"}}, Charset::kUtf8},
      {{{"LANG", "C.UTF-8"}, {"HGEARS_CHARSET", "ASCII"}}, Charset::kAscii},
      {{{"LANG", "C.UTF-8"}, {"HGEARS_CHARSET", "latin1"}}, Charset::kUtf8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharsetOf(Environment::Of(c.env)), c.charset) << testing::PrintToString(c.env);
  }
}

}  // namespace
}  // namespace platform
