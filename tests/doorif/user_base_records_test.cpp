#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "board/user_record_reader.h"
#include "common/text_rules.h"
#include "doorif/caller/name_matcher.h"
#include "doorif/caller/user_base.h"
#include "doorif/run.h"
#include "support/board/host_builder.h"
#include "support/test_run.h"

namespace {

using testing_support::TestRun;

std::vector<hgears::UserRecord> Numbered(int count) {
  std::vector<hgears::UserRecord> users;
  for (int i = 1; i <= count; ++i) users.push_back(board::User("USER " + std::to_string(i)));
  return users;
}

// Reads every record with blocks of `blockSize` bytes and returns their names.
std::vector<std::string> ScanNames(TestRun& run, std::size_t blockSize) {
  platform::File file = run->Files().Open(run.HostFile("USER.CTL"), platform::OpenMode::kRead);
  hgears::UserRecordReader reader(file, blockSize);
  std::vector<std::string> names;
  while (const std::uint8_t* record = reader.Next()) {
    names.push_back(common::TrimNuls(hgears::DecodeUserRecord(record).name));
  }
  return names;
}

// Blocks that end inside a record (one byte of it, most of it), at its end,
// and the page-sized blocks the lookup reads, over a base of 60 records that
// straddles two of those.
TEST(UserRecordReader, HandsOutWholeRecordsAcrossBlocks) {
  TestRun run;
  std::vector<std::string> expected;
  for (int i = 1; i <= 60; ++i) expected.push_back("USER " + std::to_string(i));
  const std::string bytes = board::UserBaseBytes(Numbered(60));
  for (std::size_t extra : {std::size_t{0}, std::size_t{100}}) {  // a trailing partial record is not a record
    testing_support::WriteFile(run.HostFile("USER.CTL"), bytes + std::string(extra, 'Z'));
    for (std::size_t blockSize : {std::size_t{1}, std::size_t{177}, std::size_t{351}, std::size_t{352},
                                  std::size_t{4096}, std::size_t{4096 * 3}, hgears::UserRecordReader::kBlockSize}) {
      EXPECT_EQ(ScanNames(run, blockSize), expected) << blockSize << " " << extra;
    }
  }
  testing_support::WriteFile(run.HostFile("USER.CTL"), std::string(175, 'A'));
  EXPECT_TRUE(ScanNames(run, 4096).empty());
}

TEST(UserRecordReader, ReadsOneRecordByNumberAndRewinds) {
  TestRun run;
  testing_support::WriteFile(run.HostFile("USER.CTL"), board::UserBaseBytes(Numbered(5)) + "partial");
  platform::File file = run->Files().Open(run.HostFile("USER.CTL"), platform::OpenMode::kRead);
  hgears::UserRecordReader reader(file, 2 * hgears::kUserRecordSize);
  for (std::int64_t n : {0LL, -1LL, 6LL, 1LL << 40}) EXPECT_EQ(reader.ReadRecord(n), nullptr) << n;
  const std::uint8_t* record = reader.ReadRecord(4);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(common::TrimNuls(hgears::DecodeUserRecord(record).name), "USER 4");
  reader.Rewind();
  int count = 0;
  while (reader.Next()) ++count;
  EXPECT_EQ(count, 5);
}

TEST(UserBaseTexts, NameMatchTakesWholeWordsOverAllThirtyOneCharacters) {
  using hgears::NameMatch;
  struct Case {
    std::string recordName;
    const char* caller;
    NameMatch match;
  } cases[] = {
      {"JOHN DOE", "JOHN DOE", NameMatch::kWhole},
      {"John Doe", "JOHN DOE", NameMatch::kWhole},
      {"JOHN DOE   ", "JOHN DOE", NameMatch::kWhole},  // blanks before the NUL padding
      {std::string("JOHN DOE\0 \0", 11), "JOHN DOE", NameMatch::kWhole},
      {std::string(31, 'A'), "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA",
       NameMatch::kWhole},  // no padding at all
      {"John Doe Jr", "JOHN DOE", NameMatch::kPart},
      {"BIG JOHN DOE", "JOHN DOE", NameMatch::kPart},
      {"BIG JOHN DOE JR", "JOHN DOE", NameMatch::kPart},
      {"BIG JOHN DOE   ", "JOHN DOE", NameMatch::kPart},
      {std::string("JOHN DOE\0X", 10), "JOHN DOE", NameMatch::kPart},  // more name after a NUL
      {std::string(31, 'A'), "AAAA", NameMatch::kNone},
      // A look-alike is another user: the name must end and begin at a word edge.
      {"BOB SMITHERS", "BOB SMITH", NameMatch::kNone},
      {"JOHN DOEBERMAN", "JOHN DOE", NameMatch::kNone},
      {"BIGJOHN DOE", "JOHN DOE", NameMatch::kNone},
      {"MAJOHN DOE JR", "JOHN DOE", NameMatch::kNone},
      {"JOHN DOEBERMAN JOHN DOE", "JOHN DOE", NameMatch::kPart},  // the second one is at the edges
      {"BOB SMITHERS", "BOB SMITH ", NameMatch::kNone},
      {"BOB SMITH JR", "BOB SMITH ", NameMatch::kPart},  // a blank of the caller's own is an edge
      {"JIM BOB SMITH", " BOB SMITH", NameMatch::kPart},
      {"JOHN  DOE", "JOHN DOE", NameMatch::kNone},
      {"JOHN", "JOHN DOE", NameMatch::kNone},
      {"\xE9TIENNE", "\xC9TIENNE", NameMatch::kNone},  // only a to z change case
  };
  for (const auto& c : cases) {
    auto record = hgears::EncodeUserRecord(board::User(c.recordName));
    EXPECT_EQ(hgears::MatchName(c.caller, record.data()), c.match) << c.recordName;
  }
  // The padding is part of the name: a trailing NUL can be matched, a name of
  // 32 characters never.
  auto record = hgears::EncodeUserRecord(board::User("JOHN"));
  EXPECT_EQ(hgears::MatchName(std::string("JOHN\0", 5), record.data()), NameMatch::kWhole);
  EXPECT_EQ(hgears::MatchName(std::string(32, 'A'), record.data()), NameMatch::kNone);
  EXPECT_EQ(hgears::MatchName("", record.data()), NameMatch::kNone);
  auto twoWords = hgears::EncodeUserRecord(board::User("MARY SMITH"));
  for (const char* blanks : {" ", "   "})
    EXPECT_EQ(hgears::MatchName(blanks, twoWords.data()), NameMatch::kNone) << '"' << blanks << '"';
}

// The match works on words of eight bytes; against the plain rule (upper-case
// the 31 name bytes, look for the name at word edges; it is whole when it
// starts the name and only NULs and blanks follow), on names built from a few
// characters so that near-misses and matches at every position come up often.
TEST(UserBaseTexts, NameMatchAgreesWithThePlainRuleEverywhere) {
  using hgears::NameMatch;
  const std::string alphabet = std::string("aAbB \0\x01\x80\xE1zZ{`@[", 16);
  std::mt19937 random(7);
  auto pick = [&](const std::string& from, std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += from[random() % from.size()];
    return text;
  };
  int wholes = 0, parts = 0;
  for (int round = 0; round < 20000; ++round) {
    std::array<std::uint8_t, hgears::kUserRecordSize> record{};
    const std::string caller = common::UpperCase(
        pick(alphabet, 1 + random() % 6));   // the empty name is the exception above
    std::string bytes = pick(alphabet, 40);  // spills into the bytes around the name
    if (round % 3 == 0) {
      // The caller's name at the start, in any case, then padding, now and
      // then with one more character of name in it.
      std::string spelt = caller;
      for (char& c : spelt)
        c = random() % 2 ? static_cast<char>(c | (c >= 'A' && c <= 'Z' ? 0x20 : 0)) : c;
      std::string padding = pick(std::string(" \0\0", 3), 31 - spelt.size());
      if (random() % 4 == 0) padding[random() % padding.size()] = 'A';
      bytes.replace(1, 31, spelt + padding);
    }
    std::memcpy(record.data(), bytes.data(), bytes.size());
    const std::string name = common::UpperCase(std::string(reinterpret_cast<const char*>(record.data()) + 1, 31));
    const bool onlyBlanks = caller.find_first_not_of(' ') == std::string::npos;  // so are blanks alone
    auto blankOrNul = [](char c) { return c == ' ' || c == '\0'; };
    std::size_t at = name.find(caller);
    for (; at != std::string::npos; at = name.find(caller, at + 1)) {
      const std::size_t end = at + caller.size();
      const bool wordStart = at == 0 || name[at - 1] == ' ' || blankOrNul(caller.front());
      const bool wordEnd = end == name.size() || blankOrNul(name[end]) || blankOrNul(caller.back());
      if (wordStart && wordEnd) break;
    }
    NameMatch expected = NameMatch::kNone;
    if (!onlyBlanks && at != std::string::npos) {
      const bool padded = at == 0 && name.find_first_not_of(std::string(" \0", 2), caller.size()) ==
                                         std::string::npos;
      expected = padded ? NameMatch::kWhole : NameMatch::kPart;
    }
    wholes += expected == NameMatch::kWhole;
    parts += expected == NameMatch::kPart;
    ASSERT_EQ(hgears::MatchName(caller, record.data()), expected) << "round " << round;
    // The scan's quick pass over records never passes over one that matches.
    const hgears::NameMatcher matcher(caller);
    const std::uint8_t* end = record.data() + record.size();
    if (expected != NameMatch::kNone) {
      ASSERT_EQ(matcher.FirstCandidate(record.data(), end), record.data()) << "round " << round;
    }
  }
  EXPECT_GT(wholes, 1000);  // the whole-name case came up often enough to count
  EXPECT_GT(parts, 1000) << "parts";  // and so did parts at word edges
}

TEST(UserBaseTexts, PhoneText) {
  struct Case {
    std::string field;
    const char* text;
  } cases[] = {
      {std::string("5551234567\0", 11), "555-123-4567"},
      {std::string("5551234\0\0\0\0", 11), "555-1234"},
      {"15551234567", "15551234567"},
      {std::string("555 1234\0\0\0", 11), "555 1234"},
      {std::string(" 5551234\0\0\0", 11), "555-1234"},
      {std::string("5551234   \0", 11), "555-123-4   "},  // blanks before the padding stay
      {std::string(11, '\0'), ""},
      {std::string(11, ' '), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hgears::PhoneText(c.field), c.text) << c.field;
}

TEST(UserBaseTexts, LastOnDate) {
  EXPECT_EQ(hgears::LastOnDate(std::string("12/20/91\0", 9)), "12/20/91");
  EXPECT_EQ(hgears::LastOnDate(" 1-05-92 "), "01/05/92");
  EXPECT_EQ(hgears::LastOnDate(""), std::string("\0\0/\0\0/\0\0", 8));
}

TEST(NameIndex, ValidOnlyWithExactlyOneRecord) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  const std::string path = run.HostFile("hgears.ndx");
  EXPECT_EQ(hgears::ReadNameIndex(run.Run()), 0);  // missing: created holding 0
  EXPECT_EQ(testing_support::ReadFile(path), std::string(4, '\0'));

  hgears::WriteNameIndex(run.Run(), 0x01020304);
  EXPECT_EQ(testing_support::ReadFile(path), "\x04\x03\x02\x01");
  EXPECT_EQ(hgears::ReadNameIndex(run.Run()), 0x01020304);

  testing_support::WriteFile(path, "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(hgears::ReadNameIndex(run.Run()), -1);

  for (const std::string& damaged : {std::string(), std::string("\x07"), std::string("\x07\0\0\0\x07\0\0\0", 8)}) {
    testing_support::WriteFile(path, damaged);
    EXPECT_EQ(hgears::ReadNameIndex(run.Run()), 0);
    EXPECT_EQ(testing_support::ReadFile(path), std::string(4, '\0'));
  }
  hgears::WriteNameIndex(run.Run(), -5);
  EXPECT_EQ(testing_support::ReadFile(path), std::string(4, '\0'));
}

}  // namespace
