/*
 * Checks ParseNodeSettings on one full TOML text and on a row of faulty ones. The first test reads
 * values back directly and through the lookups by caller, level and door number; the second
 * expects no settings and an error text naming the place.
 */
#include "node/node_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(NodeSettings, ReadsTheBoardTheDoorsAndTheLevels) {
  std::string error;
  const auto settings = hgnode::ParseNodeSettings(R"(
board = "/srv/bbs/c/GT"
node_directory = "/srv/bbs/nodes/"
nodes = 4
new_callers = true
trusted_boards = ["10.0.0.5"]
rlogin_name = "client"
[minutes]
"0" = 30
"100" = 90
[security]
"John Doe" = 120
[[door]]
number = 3
type = "DOOR32"
directory = "/srv/bbs/c/DOORS/GAME"
command = ["./game", "{fd}"]
max_nodes = 1
min_security = 50
name = "Game"
)", "node.toml", error);
  // An ASSERT, because the lines below dereference settings.
  ASSERT_TRUE(settings) << error;
  // The text gives the board without a closing slash; parsing adds it.
  EXPECT_EQ(settings->board, "/srv/bbs/c/GT/");
  EXPECT_EQ(settings->nodes, 4);
  EXPECT_EQ(settings->rloginName, hgnode::RloginName::kClientUser);
  // The file spells the name "John Doe", yet the upper-case form finds it. A caller who is not
  // listed gets level 10.
  EXPECT_EQ(settings->SecurityOf("JOHN DOE"), 120);
  EXPECT_EQ(settings->SecurityOf("MARY SMITH"), 10);
  // The entry with the highest level not above the caller's counts: 10 falls to "0" and gives 30
  // minutes, 120 falls to "100" and gives 90.
  EXPECT_EQ(settings->MinutesFor(10), 30);
  EXPECT_EQ(settings->MinutesFor(120), 90);
  ASSERT_NE(settings->Door(3), nullptr);
  EXPECT_EQ(settings->Door(3)->command, (std::vector<std::string>{"./game", "{fd}"}));
  EXPECT_EQ(settings->Door(3)->name, "GAME");
  // Neither this wait nor menuIdle is in the text, so both are defaults.
  EXPECT_EQ(settings->wrongPasswordWait, std::chrono::milliseconds(2000));
  EXPECT_EQ(settings->menuIdle, std::chrono::minutes(5));
}

TEST(NodeSettings, AWrongFileSaysWhereAndWhat) {
  const std::string base = "board = \"/b\"\nnode_directory = \"/n\"\n";
  const std::pair<std::string, std::string> cases[] = {
      {"board = \"/b\"\n", "node_directory is missing"},
      {base + "nodes = 0\n", "nodes is a whole number from 1 to 999"},
      {base + "nodes = \"two\"\n", "nodes is a whole number"},
      {base + "rlogin_name = \"both\"\n", "rlogin_name is \"server\""},
      {base + "[[door]]\nnumber = 1\ntype = \"GAP\"\ndirectory = \"/d\"\n", "[[door]] 1: command is missing"},
      {base + "[[door]]\nnumber = 1\ntype = \"GAP\"\ndirectory = \"/d\"\ncommand = []\n", "command is a list of texts"},
      {base + "[minutes]\n\"x\" = 5\n", "[minutes] \"x\""},
      {base + "nodes = [\n", "node.toml:3:"},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(hgnode::ParseNodeSettings(text, "node.toml", error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
