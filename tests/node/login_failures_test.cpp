#include "node/login_failures.h"

#include <gtest/gtest.h>

#include "platform/host/environment.h"
#include "support/temp_dir.h"

namespace {

const hgnode::FailureRule kRule{5, std::chrono::seconds(600), std::chrono::seconds(600)};

TEST(LoginFailures, FiveWithinTenMinutesRefuseForTenMinutesAfterTheLast) {
  struct Case {
    std::vector<std::int64_t> times;
    std::int64_t now;
    bool refused;
  };
  const Case cases[] = {
      {{0, 100, 200, 300}, 301, false},              // four are not five
      {{0, 100, 200, 300, 400}, 401, true},          // the fifth within the window
      {{0, 100, 200, 300, 400}, 999, true},          // ten minutes after the last...
      {{0, 100, 200, 300, 400}, 1000, false},        // ...and no longer
      {{0, 150, 300, 450, 601}, 602, false},         // spread over more than ten minutes
      {{0, 150, 300, 450, 601, 700}, 701, true},     // the last five within ten minutes
  };
  for (const Case& c : cases) {
    const hgnode::FailureTable table = {{"10.0.0.1", c.times}};
    EXPECT_EQ(hgnode::IsRefused(table, "10.0.0.1", c.now, kRule), c.refused) << c.now;
    EXPECT_FALSE(hgnode::IsRefused(table, "10.0.0.2", c.now, kRule));
  }
}

TEST(LoginFailures, TheStateFileIsSharedReplacedWholeAndKeepsOnlyWhatCounts) {
  testing_support::TempDir dir;
  const platform::FileSystem files(platform::DriveMap{}, dir.Path().string());
  hgnode::LoginFailures one(files, dir.WithSlash(), kRule);
  hgnode::LoginFailures other(files, dir.WithSlash(), kRule);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(one.Record("10.0.0.1", 1000 + i));
  EXPECT_FALSE(other.Refused("10.0.0.1", 1005));
  EXPECT_TRUE(other.Record("10.0.0.1", 1005));  // the fifth, counted by another node
  EXPECT_TRUE(one.Refused("10.0.0.1", 1006));
  EXPECT_FALSE(one.Refused("10.0.0.1", 1005 + 600));
  // A failure long after: the old ones are dropped from the file.
  one.Record("10.0.0.9", 1000 + 2000);
  EXPECT_EQ(testing_support::ReadFile(dir / "login-failures"), "10.0.0.9 3000\n");
}

TEST(LoginFailures, LinesThatAreNoFailureAreDropped) {
  const hgnode::FailureTable table =
      hgnode::ParseFailures("10.0.0.1 5\nbroken\n10.0.0.1 x\n\n; rm -rf 7\n::1 9\n10.0.0.1 3");
  ASSERT_EQ(table.size(), 2U);
  EXPECT_EQ(table.at("10.0.0.1"), (std::vector<std::int64_t>{3, 5}));
  EXPECT_EQ(table.at("::1"), (std::vector<std::int64_t>{9}));
}

}  // namespace
