// The caller's texts as the front end takes them: names, passwords, and the
// GTUSER.BBS line written from them, byte for byte.
#include <gtest/gtest.h>

#include "node/caller_file_line.h"
#include "node/caller_login.h"

namespace {

TEST(CallerTexts, NamesAreTrimmedUpperCasedAndRefusedWhenNoName) {
  EXPECT_EQ(hgnode::NormalName("  john   doe "), "JOHN DOE");
  EXPECT_EQ(hgnode::NormalName("sysop"), "SYSOP");
  EXPECT_EQ(hgnode::NormalName("john\x1b[2Jdoe"), "");
  EXPECT_EQ(hgnode::NormalName(std::string(32, 'A')), "");
  EXPECT_EQ(hgnode::NormalName("   "), "");
}

TEST(CallerTexts, PasswordsMatchExactlyAtTheRecordsWidth) {
  const std::string stored = std::string("SECRET") + std::string(15, '\0');
  EXPECT_TRUE(hgnode::SamePassword("SECRET", stored));
  EXPECT_FALSE(hgnode::SamePassword("secret", stored));
  EXPECT_FALSE(hgnode::SamePassword("SECRE", stored));
  EXPECT_FALSE(hgnode::SamePassword("SECRETS", stored));
  EXPECT_FALSE(hgnode::SamePassword(std::string("SECRET") + std::string(20, 'x'), stored));
  // A record without a password never logs in by one.
  EXPECT_FALSE(hgnode::SamePassword("", std::string(21, '\0')));
  const std::string full(21, 'P');
  EXPECT_TRUE(hgnode::SamePassword(full, full));
  EXPECT_FALSE(hgnode::SamePassword(full + "P", full));
}

TEST(CallerTexts, TheCallerFileGivesTheDoorStartExactlyTheMinutesLeft) {
  hgnode::CallerFileValues values;
  values.mark = 'M';
  values.firstName = "JOHN";
  values.lastName = "DOE";
  values.minutesLeft = 50;
  values.logonMinute = 14 * 60;
  values.nowMinute = 14 * 60 + 10;
  EXPECT_EQ(hgnode::CallerFileText(values), "M JOHN DOE PASSWORD 38400 ANSI X 60 1440 14:00\r\n");
  // Past midnight: a door start counts -1420 minutes used since 23:50.
  values.logonMinute = 23 * 60 + 50;
  values.nowMinute = 10;
  values.ansi = false;
  values.lastName.clear();
  values.mark = '\x01';
  EXPECT_EQ(hgnode::CallerFileText(values), "N JOHN ; PASSWORD 38400 ASCII X -1370 1440 23:50\r\n");
  // A word holds no blank or control byte and at most 30 characters.
  values.firstName = "A B\r\nC" + std::string(40, 'D');
  EXPECT_EQ(hgnode::CallerFileText(values).substr(0, 33), "N ABC" + std::string(27, 'D') + " ");
}

}  // namespace
