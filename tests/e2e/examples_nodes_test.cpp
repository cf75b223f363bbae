// The installed multi-node example: nodes.sh starts a listener for each of
// two nodes, each node with its own host directory (GT.CNF with its LN and
// the LR line of the shared directory, its caller, its door timer) and the
// user base and the door log shared. Two callers are in the hello door at
// the same time, one on each node; each gets the banner and the door, and
// both logouts reach the one door log. Started as root, it runs as the
// board's user.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>

#include "examples_support.h"
#include "line_support.h"

namespace {

using examples_test::InstalledExample;

TEST(ExampleNodes, TwoNodesServeTwoCallersFromOneUserBase) {
  door_cycle::Board board;  // its host directory GT is the shared one
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
  const std::vector<std::pair<std::string, std::string>> callers = {{"JOHN", "DOE"}, {"MARY", "SMITH"}};
  for (std::size_t node = 1; node <= callers.size(); ++node) {
    const std::string nodeDir = board.hostDir + "NODE" + std::to_string(node) + "/";
    std::filesystem::create_directories(nodeDir);
    auto config = board::StandardGtCnf();
    config.emplace_back("LN", std::to_string(node - 1));
    config.emplace_back("LR", "C:\\GT");
    board::WriteGtCnf(nodeDir, config);
    board::CallerLine caller;
    caller.firstName = callers[node - 1].first;
    caller.lastName = callers[node - 1].second;
    board::WriteCallerFile(nodeDir, caller);
  }

  const std::string logDir = board.dir / "log";
  auto env = examples_test::BoardEnvironment(board);
  env.erase("GTPATH");  // each node's own
  env["SHARED"] = board.dir / "GT";
  env["NODES"] = "1:0 2:0";
  env["LOG_DIR"] = logDir;
  examples_test::GiveToBoardUser(board.dir.Path());
  examples_test::FrontEnd nodes({InstalledExample("nodes.sh")}, env, board.dir / "front-end.out");
  const int port1 = examples_test::SocatPort(logDir + "/NODE1-socat.log");
  const int port2 = examples_test::SocatPort(logDir + "/NODE2-socat.log");
  ASSERT_NE(port1 * port2, 0) << testing_support::ReadFile(board.dir / "front-end.out");

  // Both callers connect and reach the door's prompt before either answers.
  const int john = examples_test::Connect(port1);
  const int mary = examples_test::Connect(port2);
  ASSERT_GE(john, 0);
  ASSERT_GE(mary, 0);
  const std::string prompt = "Press Enter to go back to the board. ";
  std::string johnGot = examples_test::ReadUntil(john, prompt);
  std::string maryGot = examples_test::ReadUntil(mary, prompt);
  for (int caller : {john, mary}) EXPECT_EQ(write(caller, "\r", 1), 1);
  johnGot += line_test::ReadToEnd(john, 20'000);
  maryGot += line_test::ReadToEnd(mary, 20'000);
  close(john);
  close(mary);

  for (std::size_t node = 1; node <= callers.size(); ++node) {
    const std::string nodeDir = board.hostDir + "NODE" + std::to_string(node) + "/";
    const std::string name = callers[node - 1].first + " " + callers[node - 1].second;
    const std::string minutes = examples_test::DropFileLine(nodeDir + "DOOR32.SYS", 9);
    EXPECT_EQ(examples_test::DropFileLine(nodeDir + "DOOR32.SYS", 11), std::to_string(node));
    const std::string& got = node == 1 ? johnGot : maryGot;
    EXPECT_NE(got.find(examples_test::HelloDoorText(name, minutes)), std::string::npos) << got;
    EXPECT_TRUE(std::filesystem::is_symlink(nodeDir + "hgeardor.log"));
  }
  // The door log holds both starts and then both logouts (a logout's line
  // is written before its caller's connection ends); a start ends in the
  // user record's mark, a logout in the caller file's.
  const auto log = door_cycle::Lines(testing_support::ReadFile(board.HostFile("hgeardor.log")));
  ASSERT_EQ(log.size(), 4u) << testing_support::ReadFile(board.HostFile("hgeardor.log"));
  std::multiset<std::string> records;
  for (std::size_t at = 0; at < log.size(); ++at) {
    std::istringstream words(log[at]);
    std::vector<std::string> word{std::istream_iterator<std::string>(words), {}};
    ASSERT_EQ(word.size(), 12u) << log[at];
    EXPECT_EQ(word[0], at < 2 ? "I" : "4") << log[at];
    records.insert(word[0] + " " + word[9] + " " + word[10] + " " + word[11]);
  }
  EXPECT_EQ(records, (std::multiset<std::string>{"I JOHN DOE N", "I MARY SMITH N", "4 JOHN DOE M", "4 MARY SMITH M"}));
  // The nodes ran as the board's user: the logs, their directory and the
  // door logs' links are that user's.
  examples_test::ExpectOwnedByBoardUser(board.dir / "GT");
  examples_test::ExpectOwnedByBoardUser(logDir);
}

}  // namespace
