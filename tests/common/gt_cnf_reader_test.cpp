/*
 * Writes the content to a temporary GT.CNF, reads it back through ReadGtCnf and compares the key
 * and value pairs in file order.
 */
#include "common/gt_cnf_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::vector<std::pair<std::string, std::string>> Read(const std::string& content) {
  testing_support::TempDir dir;
  testing_support::WriteFile(dir / "GT.CNF", content);
  platform::FileSystem files(platform::DriveMap{}, dir.Path().string());
  auto file = files.Open(dir / "gt.cnf", platform::OpenMode::kRead);  // found without regard to case
  std::vector<std::pair<std::string, std::string>> entries;
  common::ReadGtCnf(file, [&](std::string_view key, std::string_view value) {
    entries.emplace_back(key, value);
  });
  return entries;
}

TEST(GtCnfReader, KeyAndValueByColumns) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // Columns 1 and 2 are the key and the value starts at column 4, so ABCD gives AB and D. A line
  // too short for a part leaves that part empty, and an empty line still makes an entry.
  EXPECT_EQ(Read("CM 2\r\nLO=C:\\GT\\LOGS  \r\nLO\r\nX\r\n\r\nABCD"),
            (Entries{{"CM", "2"}, {"LO", "C:\\GT\\LOGS  "}, {"LO", ""}, {"X", ""}, {"", ""},
                     {"AB", "D"}}));
  // A value keeps inner blanks; the separator column is not examined.
  EXPECT_EQ(Read("HFx 14 15\n"), (Entries{{"HF", " 14 15"}}));
}

}  // namespace
