/*
 * Checks the text rules that tell a DOS path from a host path: a drive letter or a backslash makes
 * the DOS form, which then decides the separator and the upper-casing.
 */
#include <gtest/gtest.h>

#include "platform/host/dos_path.h"

namespace {

using platform::IsDosForm;
using platform::SeparatorOf;
using platform::UpperCaseDosPath;
using platform::WithSeparator;

TEST(DosPathForm, DriveLetterOrBackslashMakesDosForm) {
  struct Case {
    const char* text;
    bool dos;
  };
  // "1:\\x" counts as DOS form through its backslash alone; "1:x" does not, because a digit is no
  // drive letter.
  const Case cases[] = {
      {"C:\\GT", true},  {"c:", true},         {"z:doors", true}, {"DOORS\\GAME", true},
      {"\\", true},      {"/srv/gt", false},   {"doors/game", false}, {"", false},
      {"1:\\x", true},   {"1:x", false},       {":x", false},     {"C", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDosForm(c.text), c.dos) << c.text;
    EXPECT_EQ(SeparatorOf(c.text), c.dos ? '\\' : '/') << c.text;
  }
}

TEST(DosPathForm, WithSeparatorAppendsTheTextsOwnSeparatorOnce) {
  EXPECT_EQ(WithSeparator("C:\\GT"), "C:\\GT\\");
  EXPECT_EQ(WithSeparator("C:\\GT\\"), "C:\\GT\\");
  EXPECT_EQ(WithSeparator("C:"), "C:\\");
  EXPECT_EQ(WithSeparator("/srv/gt"), "/srv/gt/");
  EXPECT_EQ(WithSeparator("/srv/gt/"), "/srv/gt/");
  EXPECT_EQ(WithSeparator("gt"), "gt/");
  // Empty stays empty: an added separator would turn it into the root directory.
  EXPECT_EQ(WithSeparator(""), "");
}

TEST(DosPathForm, UpperCaseOnlyForDosFormAndOnlyAtoZ) {
  EXPECT_EQ(UpperCaseDosPath("c:\\doors\\gap"), "C:\\DOORS\\GAP");
  // Byte 84h lies outside a to z and passes through unchanged.
  EXPECT_EQ(UpperCaseDosPath("doors\\g\x84me"), "DOORS\\G\x84ME");
  EXPECT_EQ(UpperCaseDosPath("/srv/bbs/doors"), "/srv/bbs/doors");
}

}  // namespace
