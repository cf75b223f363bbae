// GT.CNF's CM names COM1 while the front end's connection is behind COM2: the
// built hgears names both on the console and the door start goes on.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door_cycle_support.h"
#include "line_support.h"

namespace {

TEST(ComPortMismatch, TheConsoleNamesThePortGtCnfChoseAndTheVariableThatIsSet) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  board.WriteGtCnf({{"CM", "1"}});
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  line_test::Inheritable(ends[1]);
  board.com2 = "fd:" + std::to_string(ends[1]);
  // COM1 without a line of its own would be the machine's /dev/ttyS0; an
  // empty HGEARS_COM1 counts as none and keeps the test off that device.
  board.env["HGEARS_COM1"] = "";
  const auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, "");
  close(ends[1]);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(start.output.find("  Unable to open COM1: at 2400 baud!\n"
                              "  COM1 line  cannot be opened: No such file or directory\n"
                              "  GT.CNF chose COM1, which has no HGEARS_COM1; HGEARS_COM2 is set.\n"),
            std::string::npos)
      << start.output;
  EXPECT_EQ(line_test::ReadToEnd(ends[0], 0), "") << "nothing on the line GT.CNF did not choose";
  close(ends[0]);
  EXPECT_EQ(testing_support::ReadFile(board.doorDir + "DOOR.SYS").substr(0, 7), "COM1:\r\n");
}

}  // namespace
