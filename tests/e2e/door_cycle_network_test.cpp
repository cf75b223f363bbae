// Door starts of several nodes on one shared user base, through the built hgears.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using door_cycle::Lines;
using testing_support::ReadFile;

class SharedUserBase : public ::testing::Test {
 protected:
  // JOHN DOE comes after 50 other users, so his record is number 51 and a scan has to pass through
  // the whole base to reach him. LR gets the host path without its closing "/".
  SharedUserBase() {
    std::filesystem::create_directories(board.dir.Path() / "NET");
    netDir = board.dir / "NET/";
    std::string lr = netDir;
    lr.pop_back();
    board.WriteGtCnf({{"LR", lr}});
    std::vector<hgears::UserRecord> users;
    for (int i = 1; i <= 50; ++i) users.push_back(board::User("USER " + std::to_string(i)));
    users.push_back(board::User("JOHN DOE"));
    board.WriteUsers(users, netDir);
  }

  // hgears on the real clock (no faketime: the lock wait watches the seconds go by).
  testing_support::ProgramResult Start(const std::string& doorDirectory) {
    // Threads may call this at the same time: it only reads the board, and the run is local to the
    // call.
    testing_support::ProgramRun run;
    run.command = {testing_support::HgearsBinary(), "DRWY", doorDirectory};
    std::string gtpath = board.hostDir;
    gtpath.pop_back();
    run.env = {{"GTPATH", gtpath}, {"HGEARS_DRIVE_C", board.dir.Path().string()}, {"TERM", "dumb"}};
    run.workingDirectory = board.dir.Path().string();
    return testing_support::RunProgram(run);
  }

  Board board;
  std::string netDir;
};

TEST_F(SharedUserBase, DoorStartWaitsForALockHeldByAnotherNode) {
  // O_CLOEXEC matters: the lock belongs to the open file, so a copy inherited by hgears would keep
  // it held after the close below.
  const int fd = ::open((netDir + "USER.CTL").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  // Covers the first 176 bytes, which is the first user record.
  lock.l_len = 176;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  // Closing the descriptor drops the lock, while the main thread is still blocked in Start.
  // Nothing up to the join may leave the test early, as destroying a running std::thread ends the
  // program.
  std::thread release([fd] {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::close(fd);
  });
  const auto begun = std::chrono::steady_clock::now();
  auto result = Start("C:\\DOORS\\GAME");
  const auto waited = std::chrono::steady_clock::now() - begun;
  release.join();
  EXPECT_EQ(result.exitCode, 0) << result.output;
  // The two seconds begin in the other thread, perhaps before `begun` is read, so 100 ms of slack
  // is allowed.
  EXPECT_GE(waited, std::chrono::milliseconds(1900));
  // The minutes left follow the real clock; the rest of the file does not.
  const auto lines = Lines(ReadFile(board.doorDir + "DOOR.SYS"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "JOHN DOE");
  EXPECT_EQ(lines[1], "2");
}

TEST_F(SharedUserBase, ThirtyTwoNodesStartAtTheSameMoment) {
  constexpr int kNodes = 32;
  // Each node has a door directory of its own, so the nodes compete for the shared base and the
  // host's files but not for DOOR.SYS.
  for (int node = 1; node <= kNodes; ++node) {
    std::filesystem::create_directories(board.dir.Path() / "DOORS" / ("N" + std::to_string(node)));
  }
  // Sized beforehand: each thread stores into its own element, so nothing moves and no lock is
  // needed.
  std::vector<testing_support::ProgramResult> results(kNodes);
  std::latch ready(kNodes);
  std::vector<std::thread> nodes;
  for (int node = 1; node <= kNodes; ++node) {
    nodes.emplace_back([&, node] {
      // Holds each thread back until all 32 have arrived.
      ready.arrive_and_wait();
      results[static_cast<std::size_t>(node - 1)] = Start("C:\\DOORS\\N" + std::to_string(node));
    });
  }
  for (auto& thread : nodes) thread.join();

  // The minutes left depend on the real clock, so node 1's file is the measure for the others
  // instead of a fixed text.
  const std::string reference = ReadFile(board.dir / "DOORS/N1/DOOR.SYS");
  ASSERT_EQ(Lines(reference).size(), 6u);
  EXPECT_EQ(Lines(reference)[0], "JOHN DOE");
  for (int node = 1; node <= kNodes; ++node) {
    const auto& result = results[static_cast<std::size_t>(node - 1)];
    EXPECT_EQ(result.exitCode, 0) << node << ": " << result.output;
    EXPECT_EQ(ReadFile(board.dir / ("DOORS/N" + std::to_string(node) + "/DOOR.SYS")), reference) << node;
  }
  const auto log = Lines(ReadFile(board.HostFile("hgeardor.log")));
  // A lost line would lower the count, and two lines written into each other would break the start
  // or end checked below.
  ASSERT_EQ(log.size(), static_cast<std::size_t>(kNodes));
  for (const auto& line : log) {
    EXPECT_EQ(line.rfind("I I ", 0), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - 10), "JOHN DOE N") << line;
  }
  std::uint32_t index = 0;
  const std::string bytes = ReadFile(board.HostFile("hgears.ndx"));
  ASSERT_EQ(bytes.size(), 4u);
  // Builds the number from the highest byte down: 33 00 00 00 becomes 0x33, or 51. The cast to an
  // unsigned byte prevents sign extension.
  for (int i = 3; i >= 0; --i) index = index << 8 | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
  EXPECT_EQ(index, 51u);
}

}  // namespace
