// hgears-node with real callers: Debian's telnet, PuTTY's plink and
// rsh-redone's rlogin in tmux panes, through socat and through
// systemd-socket-activate. The log-in, a wrong password, a new caller, two
// callers on two nodes and a third turned away, a door run from the menu
// and logged with its node and name, a hang-up at the menu and in the door,
// and rlogin from a trusted and from another address.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "node_support.h"
#include "support/program_runner.h"

namespace {

using node_test::NodeBoard;
using tmux_test::TmuxPane;

// The pane stays after the client has gone, so the last words stay to be read.
std::string Staying(const std::string& client) { return "sh -c " + tmux_test::Quoted(client + "; sleep 60"); }
std::string Telnet(int port) { return Staying("telnet 127.0.0.1 " + std::to_string(port)); }
std::string PlinkTelnet(int port) { return Staying("plink -telnet -P " + std::to_string(port) + " 127.0.0.1"); }
// rlogin passes TERM on as its terminal type, which is how a test can name a door; the default
// xterm is for calls that should reach the menu.
std::string Rlogin(const std::string& user, int port, const std::string& term = "xterm") {
  return Staying("TERM=" + term + " rlogin -l " + user + " -p " + std::to_string(port) + " 127.0.0.1");
}

// Debian's telnet hangs up: its escape, then quit.
void HangUpTelnet(TmuxPane& pane) {
  pane.Keys("C-]");
  // Until telnet shows its own prompt, the word quit would go down the line to the board as typed
  // keys. A failed ASSERT leaves only this helper, so the tests go on to their own wait for the
  // hang-up in the log.
  ASSERT_TRUE(pane.WaitForText("telnet>")) << pane.Screen();
  pane.Text("quit");
  pane.Keys("Enter");
}

class NodeCall : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!node_test::HaveClients()) GTEST_SKIP() << "needs tmux, telnet, plink and rlogin";
  }
};

// The calls that run a door.
class NodeDoorCall : public NodeCall {
 protected:
  void SetUp() override {
    NodeCall::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function alone, and control comes back here.
    // IsSkipped() keeps the door runner from being looked for, and a second reason from being
    // given, when the clients are missing already.
    if (!IsSkipped() && !node_test::HaveDoorRunner()) GTEST_SKIP() << "needs hgears's door runner";
  }
};

// One whole call in order: log-in, a door refused for its security level, a door run and left,
// then goodbye. Each step waits for its text or log line before the next keys are sent, so no key
// lands at a prompt that is not up yet. The logs are compared only after the log-out is noted,
// when the earlier lines of the call must stand there too.
TEST_F(NodeDoorCall, TelnetCallerLogsInRunsADoorFromTheMenuAndSaysGoodbye) {
  NodeBoard board;
  const int port = board.StartSocat();
  ASSERT_NE(port, 0);
  TmuxPane pane(Telnet(port));
  node_test::LogIn(pane);
  ASSERT_TRUE(pane.WaitForText("A door's number, or G")) << pane.Screen();
  EXPECT_EQ(pane.Screen().find("SECRET"), std::string::npos) << "the password was echoed";
  EXPECT_NE(pane.Screen().find("4  Hello Door"), std::string::npos) << pane.Screen();
  EXPECT_NE(pane.Screen().find("2  Moon Miner"), std::string::npos) << pane.Screen();

  // Door 2 wants security level 100.
  pane.Text("2");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("Door 2 needs security level 100; yours is 10.")) << pane.Screen();

  pane.Text("4");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("IN THE DOOR ON NODE 1 AS JOHN DOE")) << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(board.WaitForLog("door 4 end for JOHN DOE: the door exited")) << board.SysopLog();
  ASSERT_TRUE(pane.WaitForText("LEAVING THE DOOR")) << pane.Screen();
  pane.Text("g");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("Goodbye!")) << pane.Screen();
  ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.SysopLog();

  const std::string log = board.SysopLog();
  for (const char* line : {"node 1 127.0.0.1: log-in JOHN DOE (security level 10)",
                           "node 1 127.0.0.1: refused door 2 to JOHN DOE: security level 10",
                           "node 1 127.0.0.1: door 4 start for JOHN DOE"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  }
  EXPECT_NE(board.DoorLog().find("JOHN DOE"), std::string::npos) << board.DoorLog();
  const std::string session = board.SessionLog();
  EXPECT_NE(session.find("\"node\":1"), std::string::npos) << session;
  EXPECT_NE(session.find("\"caller\":\"JOHN DOE\""), std::string::npos) << session;
}

// Three tries end the call: a known name with a wrong password, an unknown name, and the known
// name with its password in lower case. The last shows that case counts in a password, though it
// does not in the name, as john doe logs in elsewhere with SECRET.
TEST_F(NodeCall, WrongPasswordsThroughSocketActivationSayNothingOfTheNameAndEndTheCall) {
  NodeBoard board;
  const int port = board.StartSocketActivation();
  TmuxPane pane(PlinkTelnet(port));
  node_test::LogIn(pane, "john doe", "WRONG");
  ASSERT_TRUE(pane.WaitForText("Wrong name or password. (This board takes no new callers.)")) << pane.Screen();
  node_test::LogIn(pane, "no such caller", "WRONG");
  node_test::LogIn(pane, "JOHN DOE", "secret");
  ASSERT_TRUE(pane.WaitForText("Three wrong tries; goodbye.")) << pane.Screen();
  ASSERT_TRUE(board.WaitForLog("failed log-in as JOHN DOE")) << board.SysopLog();
  const std::string log = board.SysopLog();
  EXPECT_NE(log.find("node 1 127.0.0.1: failed log-in as NO SUCH CALLER"), std::string::npos) << log;
  EXPECT_EQ(log.find("WRONG"), std::string::npos) << "a password reached the log";
  // This cannot match the failures, which read "log-in as JOHN DOE"; only a log-in that succeeded
  // has the name right after "log-in".
  EXPECT_EQ(log.find("log-in JOHN DOE"), std::string::npos) << log;
}

// A plain socket sends no telnet options and ends its lines with a line feed alone, with no
// carriage return before it. The menu and the goodbye must come all the same.
TEST_F(NodeCall, ARawClientThatNegotiatesNothingLogsInWithLineFeeds) {
  NodeBoard board;
  const int port = board.StartSocat();
  const int caller = examples_test::Connect(port);
  ASSERT_GE(caller, 0);
  const auto say = [caller](const std::string& text) {
    // ASSERT_EQ needs a function that returns void, which this lambda does; a short write fails
    // the test but returns only from the lambda.
    ASSERT_EQ(write(caller, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  EXPECT_NE(examples_test::ReadUntil(caller, "name: ").find("Hatchgear node 1."), std::string::npos);
  say("john doe\n");
  examples_test::ReadUntil(caller, "Password: ");
  say("SECRET\n");
  EXPECT_NE(examples_test::ReadUntil(caller, "or G for goodbye: ").find("Welcome, JOHN DOE."), std::string::npos);
  say("g\n");
  EXPECT_NE(examples_test::ReadUntil(caller, "Goodbye!").find("Goodbye!"), std::string::npos);
  close(caller);
  ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.SysopLog();
}

// Keys typed ahead at the menu, in the write that chose the door, reach the
// door first and in their order, before the keys typed once it runs.
TEST_F(NodeDoorCall, KeysTypedAheadAtTheMenuReachTheDoorBeforeTheLaterOnes) {
  NodeBoard board;
  // Door 3: says it runs, then shows the first eight bytes it reads.
  const std::string echo = board.dir / "b/DOORS/GAME/echo.sh";
  // The script announces itself before it reads, so the test knows when the door runs. head then
  // takes exactly eight bytes, and the second printf shows nothing until all eight have come.
  testing_support::WriteFile(echo,
                             "#!/bin/sh\nprintf 'ECHO DOOR READY\\r\\n'\n"
                             "printf 'ECHO[%s]\\r\\n' \"$(head -c 8)\"\n");
  chmod(echo.c_str(), 0755);
  // The new door table is appended to the settings the board already has, before socat is started,
  // so that the first call finds door 3. The script is named relative to the door's directory.
  testing_support::WriteFile(board.SettingsPath(), testing_support::ReadFile(board.SettingsPath()) +
                                                       "\n[[door]]\nnumber = 3\ntype = \"GAP\"\ndirectory = \"" +
                                                       (board.dir / "b/DOORS/GAME") +
                                                       "\"\ncommand = [\"./echo.sh\"]\n");
  const int port = board.StartSocat();
  const int caller = examples_test::Connect(port);
  ASSERT_GE(caller, 0);
  const auto say = [caller](const std::string& text) {
    ASSERT_EQ(write(caller, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  };
  examples_test::ReadUntil(caller, "name: ");
  say("john doe\r\n");
  examples_test::ReadUntil(caller, "Password: ");
  say("SECRET\r\n");
  ASSERT_NE(examples_test::ReadUntil(caller, "or G for goodbye: ").find("Welcome, JOHN DOE."), std::string::npos);
  // The menu key, its Enter and five keys for the door, in one write: the
  // front end reads them all at the menu.
  say("3\r\nTYPED");
  const std::string ready = examples_test::ReadUntil(caller, "ECHO DOOR READY");
  ASSERT_NE(ready.find("ECHO DOOR READY"), std::string::npos) << ready;
  // Sent only once the door has said it is ready, so these three bytes are surely later than the
  // five typed ahead. TYPED and NEW make up the eight that head waits for; a lost byte would leave
  // the door waiting, and a swapped order would show as ECHO[NEWTYPED].
  say("NEW");
  const std::string shown = examples_test::ReadUntil(caller, "]");
  EXPECT_NE(shown.find("ECHO[TYPEDNEW]"), std::string::npos) << shown;
  ASSERT_TRUE(board.WaitForLog("door 3 end for JOHN DOE: the door exited")) << board.SysopLog();
  close(caller);
  ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.SysopLog();
}

// One caller pours bytes in while a second logs in and out on another node. Afterwards node 1 must
// greet a new caller, the user base must be unchanged byte for byte, and the log must hold only
// printable text.
TEST_F(NodeCall, AFloodOfAnyBytesStallsNoOtherNodeChangesNoFileAndLeavesNoNodeHeld) {
  // With new callers taken, the NEW in the flood can open the questions for a new record, so the
  // unchanged user base at the end says more than it would on a closed board.
  NodeBoard board(2, "new_callers = true\n");
  const std::string userBase = testing_support::ReadFile(board.Board() + "USER.CTL");
  const int port = board.StartSocat();
  const int flooder = examples_test::Connect(port);
  ASSERT_GE(flooder, 0);
  examples_test::ReadUntil(flooder, "name");
  // Names, NEW, telnet commands cut anywhere, control bytes and Enter keys, over and over.
  std::string flood;
  // Grows to at least 1 MiB. Between the fixed parts stand i % 300 copies of the low byte of i:
  // none at i = 300, one byte of value 45 at i = 301. The shifting length moves the telnet
  // commands to ever other places in the reads.
  for (int i = 0; flood.size() < (1 << 20); ++i) {
    // The length 9 is given because the text holds zero bytes; without it the string would end
    // after NEW and the carriage return.
    flood += std::string("NEW\r\0\xff\xfa\x18\x00", 9) + std::string(static_cast<std::size_t>(i % 300), static_cast<char>(i));
    flood += std::string("\xff\xfd\x01\xff\xff\x1b[2J\r\n\xff", 12);
  }
  // The writes block when the far side reads more slowly than they come, so they need a thread of
  // their own while the test makes the second call.
  std::thread sending([&] {
    for (std::size_t at = 0; at < flood.size();) {
      const ssize_t sent = write(flooder, flood.data() + at, std::min<std::size_t>(flood.size() - at, 65536));
      if (sent <= 0) break;
      at += static_cast<std::size_t>(sent);
    }
  });
  {
    TmuxPane pane(Telnet(port));
    node_test::LogIn(pane);
    ASSERT_TRUE(pane.WaitForText("A door's number, or G")) << pane.Screen();
    pane.Text("G");
    pane.Keys("Enter");
    ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.SysopLog();
  }
  shutdown(flooder, SHUT_RDWR);
  // The join comes after the shutdown, as a write blocked on a full socket could otherwise hold it
  // up, and before the close, so that the thread never writes to a descriptor number already given
  // back.
  sending.join();
  close(flooder);
  TmuxPane after(Telnet(port));
  ASSERT_TRUE(after.WaitForText("Hatchgear node 1.")) << after.Screen();
  EXPECT_EQ(testing_support::ReadFile(board.Board() + "USER.CTL"), userBase);
  // Where char is signed, a byte from 0x80 up is negative and fails the lower bound; where it is
  // unsigned, it fails the upper one. Carriage returns, tabs and escapes fail as well, so nothing
  // raw from the flood can stand in the log.
  for (const char c : board.SysopLog()) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
}

// Three failures in the first call and two in the second make five. The second call ends one try
// before its own limit of three, which shows that the count belongs to the address and outlives a
// call.
TEST_F(NodeCall, FiveFailuresFromAnAddressOverTwoCallsRefuseItOnEveryNode) {
  NodeBoard board;
  const int port = board.StartSocat();
  {
    TmuxPane pane(Telnet(port));
    for (int i = 0; i < 3; ++i) node_test::LogIn(pane, "john doe", "WRONG");
    ASSERT_TRUE(pane.WaitForText("Three wrong tries; goodbye.")) << pane.Screen();
  }
  {
    TmuxPane pane(PlinkTelnet(port));
    node_test::LogIn(pane, "john doe", "WRONG");
    ASSERT_TRUE(pane.WaitForText("Wrong name or password.")) << pane.Screen();
    node_test::LogIn(pane, "john doe", "WRONG");
    ASSERT_TRUE(pane.WaitForText("Too many failed log-ins from your address; goodbye.")) << pane.Screen();
  }
  // Even the right password is not asked for now.
  TmuxPane pane(Telnet(port));
  ASSERT_TRUE(pane.WaitForText("Too many failed log-ins from your address; please call again later.")) << pane.Screen();
  // The dash in place of a node number shows that the call was refused without being given a node.
  ASSERT_TRUE(board.WaitForLog("node - 127.0.0.1: refused: too many failed log-ins from this address")) << board.SysopLog();
}

TEST_F(NodeCall, ANewCallerGetsARecordAndLogsInByItNextTime) {
  NodeBoard board(2, "new_callers = true\n");
  const int port = board.StartSocat();
  {
    TmuxPane pane(Telnet(port));
    ASSERT_TRUE(pane.WaitForText("(NEW for a new caller)")) << pane.Screen();
    pane.Text("new");
    pane.Keys("Enter");
    // The answers are the name, the password twice and the city. The two spaces in the name must
    // shrink to one and its letters become capitals, as the welcome for JANE ROE shows.
    for (const char* answer : {"jane  roe", "word1", "word1", "SPRINGFIELD"}) {
      ASSERT_TRUE(pane.WaitForText(":")) << pane.Screen();
      // A colon from an earlier question may still be on the screen and satisfy the wait at once,
      // so the pause gives the next question time to come up before the answer is typed.
      usleep(300'000);
      pane.Text(answer);
      pane.Keys("Enter");
    }
    ASSERT_TRUE(pane.WaitForText("Welcome, JANE ROE.")) << pane.Screen();
    EXPECT_EQ(pane.Screen().find("word1"), std::string::npos) << pane.Screen();
    pane.Text("G");
    pane.Keys("Enter");
    ASSERT_TRUE(board.WaitForLog("log-out JANE ROE")) << board.SysopLog();
  }
  EXPECT_NE(board.UserList().find("JANE ROE                         SPRINGFIELD"), std::string::npos)
      << board.UserList();
  EXPECT_NE(board.SysopLog().find("new caller JANE ROE (record #6)"), std::string::npos) << board.SysopLog();
  TmuxPane again(Telnet(port));
  // Typed in mixed case and over a new connection, so the log-in must find the stored record and
  // cannot lean on anything the first call left behind.
  node_test::LogIn(again, "Jane Roe", "word1");
  ASSERT_TRUE(again.WaitForText("Welcome, JANE ROE.")) << again.Screen();
}

// The order of the calls matters: the first takes node 1 and the second node 2, so the third finds
// none free. The second stays on its node to the end, so when the fourth is greeted by node 1, it
// can only be the node that the hang-up freed.
TEST_F(NodeCall, TwoCallersHoldTwoNodesAThirdIsTurnedAwayAndAHangUpFreesItsNode) {
  NodeBoard board(2);
  const int port = board.StartSocat();
  // Held by pointer so that this pane can be ended in the middle of the test, while the others
  // live on to its end.
  auto first = std::make_unique<TmuxPane>(Telnet(port));
  node_test::LogIn(*first);
  ASSERT_TRUE(first->WaitForText("Welcome, JOHN DOE.")) << first->Screen();
  TmuxPane second(PlinkTelnet(port));
  node_test::LogIn(second, "mary smith", "");
  ASSERT_TRUE(board.WaitForLog("node 1 127.0.0.1: log-in JOHN DOE")) << board.SysopLog();

  // MARY SMITH has no password: she cannot log in; JOHN DOE twice can.
  ASSERT_TRUE(second.WaitForText("Wrong name or password.")) << second.Screen();
  // The same call tries again after its failure, now with the default log-in, which puts JOHN DOE
  // on both nodes at once.
  node_test::LogIn(second);
  ASSERT_TRUE(second.WaitForText("Hatchgear node 2.")) << second.Screen();
  ASSERT_TRUE(board.WaitForLog("node 2 127.0.0.1: log-in JOHN DOE")) << board.SysopLog();

  TmuxPane third(Telnet(port));
  ASSERT_TRUE(third.WaitForText("All 2 nodes are busy; please call again later.")) << third.Screen();
  ASSERT_TRUE(board.WaitForLog("node - 127.0.0.1: refused: all nodes busy")) << board.SysopLog();

  // The first caller hangs up at the menu: node 1 is free again.
  ASSERT_TRUE(first->WaitForText("A door's number, or G")) << first->Screen();
  HangUpTelnet(*first);
  // Waiting for this line keeps the fourth call from dialling while the first still holds its
  // node, which would get it the busy message.
  ASSERT_TRUE(board.WaitForLog("node 1 127.0.0.1: log-out JOHN DOE after 0 minutes (hung up)")) << board.SysopLog();
  first.reset();
  TmuxPane fourth(Telnet(port));
  ASSERT_TRUE(fourth.WaitForText("Hatchgear node 1.")) << fourth.Screen();
}

TEST_F(NodeDoorCall, ACallerWhoHangsUpInTheDoorEndsItAndTheCall) {
  NodeBoard board;
  const int port = board.StartSocat();
  TmuxPane pane(Telnet(port));
  node_test::LogIn(pane);
  ASSERT_TRUE(pane.WaitForText("A door's number, or G")) << pane.Screen();
  pane.Text("4");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("IN THE DOOR ON NODE 1 AS JOHN DOE")) << pane.Screen();
  // The door still waits for its Enter here, so it is the lost line that ends it, and not the
  // caller's key. Both the door's end and the log-out must follow.
  HangUpTelnet(pane);
  ASSERT_TRUE(board.WaitForLog("door 4 end for JOHN DOE: the caller hung up")) << board.SysopLog();
  ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.SysopLog();
  EXPECT_NE(board.SessionLog().find("hangup"), std::string::npos) << board.SessionLog();
}

TEST_F(NodeCall, IdleAtTheMenuEndsTheCall) {
  NodeBoard board;
  const int port = board.StartSocat();
  TmuxPane pane(Telnet(port));
  node_test::LogIn(pane);
  // Nothing is typed after the log-in, so the board's own idle limit has to end the call, and this
  // wait has to outlast it.
  ASSERT_TRUE(pane.WaitForText("No key for a long while; goodbye.")) << pane.Screen();
  ASSERT_TRUE(board.WaitForLog("idle at the menu: JOHN DOE disconnected")) << board.SysopLog();
}

TEST_F(NodeCall, AnRloginCallerNewHereGetsARecordWhereTheBoardTakesNewCallers) {
  NodeBoard board(2, "new_callers = true\n");
  const int port = board.StartSocketActivation({"--rlogin"});
  const int trusted = board.StartRelayFrom("127.0.0.2", port);
  // The underscore stands for the space, and case is ignored: Pat_Newman is welcomed and recorded
  // as PAT NEWMAN.
  TmuxPane pane(Rlogin("Pat_Newman", trusted));
  ASSERT_TRUE(pane.WaitForText("Welcome, PAT NEWMAN.")) << pane.Screen();
  EXPECT_NE(board.UserList().find("     6  PAT NEWMAN "), std::string::npos) << board.UserList();
  ASSERT_TRUE(board.WaitForLog("node 1 127.0.0.2: new rlogin caller PAT NEWMAN (record #6)")) << board.SysopLog();
}

TEST_F(NodeCall, RloginFromATrustedBoardNeedsNoPasswordAndAnyOtherAddressIsTurnedAway) {
  NodeBoard board;
  const int port = board.StartSocketActivation({"--rlogin"});
  const int trusted = board.StartRelayFrom("127.0.0.2", port);
  ASSERT_NE(trusted, 0);
  {
    TmuxPane pane(Rlogin("JOHN_DOE", trusted));
    ASSERT_TRUE(pane.WaitForText("Welcome, JOHN DOE.")) << pane.Screen();
    ASSERT_TRUE(pane.WaitForText("A door's number, or G")) << pane.Screen();
    pane.Text("G");
    pane.Keys("Enter");
    ASSERT_TRUE(board.WaitForLog("node 1 127.0.0.2: log-out JOHN DOE")) << board.SysopLog();
  }
  {
    // plink's terminal type names no door; PuTTY's rlogin sends the local user as the client's name.
    TmuxPane pane(Staying("plink -rlogin -l MARY_SMITH -P " + std::to_string(trusted) + " 127.0.0.1"));
    // MARY SMITH has no password and cannot log in by telnet, so her welcome shows that a trusted
    // board's word for the name is enough.
    ASSERT_TRUE(pane.WaitForText("Welcome, MARY SMITH.")) << pane.Screen();
    pane.Text("G");
    pane.Keys("Enter");
    ASSERT_TRUE(board.WaitForLog("log-out MARY SMITH")) << board.SysopLog();
  }
  {
    TmuxPane pane(Rlogin("JOHN_DOE", port));
    ASSERT_TRUE(pane.WaitForText("takes rlogin calls from its trusted boards only")) << pane.Screen();
    ASSERT_TRUE(board.WaitForLog("node - 127.0.0.1: refused: rlogin from an address that is no trusted board"))
        << board.SysopLog();
  }
}

TEST_F(NodeDoorCall, ADoorForOneNodeRunsOnOneNodeAtATime) {
  NodeBoard board;
  testing_support::ProgramRun password;
  // Door 2 wants level 100, so the test plays SYSOP, who first needs a password to log in with. It
  // goes to the tool on its input, and before the first call is made.
  password.command = {testing_support::UserToolBinary(), "--file", board.Board() + "USER.CTL", "passwd", "SYSOP"};
  password.input = "SYSPASS\n";
  ASSERT_EQ(testing_support::RunProgram(password).exitCode, 0);
  const int port = board.StartSocat();
  TmuxPane first(Telnet(port));
  node_test::LogIn(first, "sysop", "SYSPASS");
  ASSERT_TRUE(first.WaitForText("A door's number, or G")) << first.Screen();
  first.Text("2");
  first.Keys("Enter");
  ASSERT_TRUE(first.WaitForText("IN THE DOOR ON NODE 1 AS SYSOP")) << first.Screen();

  TmuxPane second(PlinkTelnet(port));
  node_test::LogIn(second, "sysop", "SYSPASS");
  ASSERT_TRUE(second.WaitForText("A door's number, or G")) << second.Screen();
  second.Text("2");
  second.Keys("Enter");
  ASSERT_TRUE(second.WaitForText("Door 2 is in use on another node already; try again later.")) << second.Screen();
  ASSERT_TRUE(board.WaitForLog("node 2 127.0.0.1: refused door 2 to SYSOP: in use on all its nodes")) << board.SysopLog();

  // Enter ends the first caller's door. The log line is awaited before the second caller asks
  // again, as an earlier try could still find the door in use; the second has stayed at the menu
  // and needs no new log-in.
  first.Keys("Enter");
  ASSERT_TRUE(board.WaitForLog("node 1 127.0.0.1: door 2 end for SYSOP")) << board.SysopLog();
  second.Text("2");
  second.Keys("Enter");
  ASSERT_TRUE(second.WaitForText("IN THE DOOR ON NODE 2 AS SYSOP")) << second.Screen();
}

TEST_F(NodeDoorCall, AnRloginTerminalTypeNamingADoorRunsItAtOnce) {
  NodeBoard board;
  const int port = board.StartSocat({"--rlogin"});
  const int trusted = board.StartRelayFrom("127.0.0.2", port);
  // The terminal type hello picks door 4, the Hello Door of the menu, so the door's text comes
  // without a menu key. The one Enter that leaves the door is also the last key sent: the log-out
  // has to follow without a goodbye from the caller.
  TmuxPane pane(Rlogin("JOHN_DOE", trusted, "hello"));
  ASSERT_TRUE(pane.WaitForText("IN THE DOOR ON NODE 1 AS JOHN DOE")) << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(board.WaitForLog("log-out JOHN DOE")) << board.SysopLog();
  EXPECT_NE(board.SysopLog().find("door 4 end for JOHN DOE: the door exited"), std::string::npos) << board.SysopLog();
}

}  // namespace
