// A door behind a socat front end, as a board on Linux runs one: socat takes
// the caller's TCP connection on a loopback port and starts the door script,
// which hands the connection to hgears as fd:3 and then talks to the caller
// itself. The caller gets the banner and then the script's text, whole and
// in order.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "line_support.h"

namespace {

// The port socat listens on, from its log; 0 when it did not say within a
// few seconds.
int ListeningPort(const std::string& log) {
  const std::string mark = "listening on AF=2 127.0.0.1:";
  for (int tries = 0; tries < 500; ++tries) {
    const std::string text = testing_support::Exists(log) ? testing_support::ReadFile(log) : "";
    const std::size_t at = text.find(mark);
    if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
      return std::stoi(text.substr(at + mark.size()));
    }
    usleep(10'000);
  }
  return 0;
}

int Connect(int port) {
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(caller);
    return -1;
  }
  return caller;
}

TEST(SocatFrontEnd, CallerGetsTheBannerAndThenTheDoorsOwnOutput) {
  door_cycle::Board board;
  line_test::PrepareBoard(board);
  const std::string script = board.dir / "door.sh";
  testing_support::WriteFile(script, std::string("exec 3<&0\n") +
                                         "HGEARS_COM2=fd:3 faketime --exclude-monotonic -f '" + line_test::kWhen +
                                         "' \"$HGEARS\" GAP 'C:\\DOORS\\GAME' </dev/null >hgears.out 2>&1\n" +
                                         "echo 'The door takes over.'\n");
  const std::string log = board.dir / "socat.log";

  testing_support::ProgramRun frontEnd;
  frontEnd.command = {"socat", "-d", "-d", "-lf", log, "TCP-LISTEN:0,bind=127.0.0.1", "EXEC:sh " + script};
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  frontEnd.env = {{"GTPATH", gtpath},
                  {"HGEARS_DRIVE_C", board.dir.Path().string()},
                  {"TERM", "dumb"},
                  {"HGEARS", testing_support::HgearsBinary()},
                  // faketime's library comes before a sanitized build's runtime
                  {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  frontEnd.workingDirectory = board.dir.Path().string();
  frontEnd.timeoutSeconds = 60;
  testing_support::ProgramResult ended;
  std::thread running([&] { ended = testing_support::RunProgram(frontEnd); });

  std::string got;
  const int port = ListeningPort(log);
  const int caller = port == 0 ? -1 : Connect(port);
  if (caller >= 0) {
    got = line_test::ReadToEnd(caller, 10'000);
    close(caller);
  }
  running.join();  // without a caller, socat is ended by its time limit
  ASSERT_NE(port, 0) << ended.output;
  ASSERT_GE(caller, 0);
  EXPECT_EQ(got, line_test::ThreeLineBanner() + "The door takes over.\n");
  EXPECT_EQ(ended.exitCode, 0) << ended.output;
  const std::string console = testing_support::ReadFile(board.dir / "hgears.out");
  EXPECT_NE(console.find("COM2: 2400 baud"), std::string::npos) << console;
  EXPECT_TRUE(testing_support::Exists(board.doorDir + "DOOR.SYS"));
}

}  // namespace
