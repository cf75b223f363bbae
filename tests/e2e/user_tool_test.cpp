// The user-base tool hgears-user through the built program: adding, listing,
// new passwords, changed fields and removed users, byte for byte in
// USER.CTL; its lock against a node's lookup; and the example of its page,
// run from the installed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "board/user_record_codec.h"
#include "door_cycle_support.h"
#include "support/temp_dir.h"
#include "tmux_pane.h"

namespace {

using door_cycle::Board;
using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;

constexpr const char* kStart = "1991-12-21 14:05:09";
constexpr std::size_t kRecord = hgears::kUserRecordSize;

ProgramResult Tool(const Board& board, std::vector<std::string> arguments, const std::string& input = {}) {
  ProgramRun run;
  run.command = {testing_support::UserToolBinary()};
  run.command.insert(run.command.end(), arguments.begin(), arguments.end());
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  run.env = {{"GTPATH", gtpath}};
  run.input = input;
  run.separateErrors = true;
  run.timeoutSeconds = 60;
  return RunProgram(run);
}

std::string RecordBytes(const std::string& userBase, std::size_t number) {
  return ReadFile(userBase).substr((number - 1) * kRecord, kRecord);
}

hgears::UserRecord RecordOf(const std::string& userBase, std::size_t number) {
  const std::string bytes = RecordBytes(userBase, number);
  return hgears::DecodeUserRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Field(const std::string& field) { return field.substr(0, field.find('\0')); }

class UserTool : public ::testing::Test {
 protected:
  UserTool() {
    board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")});
    // A byte of JOHN DOE's that the system does not read, which the host may use.
    std::string bytes = ReadFile(userBase);
    bytes[kRecord + 160] = 0x77;
    testing_support::WriteFile(userBase, bytes);
  }
  Board board;
  const std::string userBase = board.HostFile("USER.CTL");
};

TEST_F(UserTool, AddsListsChangesAndRemovesUsersInPlace) {
  auto added = Tool(board, {"add", "ANN LEE", "city=SALEM, OR", "phone=5035550123", "times-on=3"}, "first pw\r\n");
  ASSERT_EQ(added.exitCode, 0) << added.errors;
  EXPECT_EQ(added.output, "hgears-user: added ANN LEE as record #3\n");
  ASSERT_EQ(ReadFile(userBase).size(), 3 * kRecord);
  const hgears::UserRecord ann = RecordOf(userBase, 3);
  EXPECT_EQ(Field(ann.name), "ANN LEE");
  EXPECT_EQ(Field(ann.city), "SALEM, OR");
  EXPECT_EQ(Field(ann.phone), "5035550123");
  EXPECT_EQ(Field(ann.password), "first pw");
  EXPECT_EQ(ann.timesOn, 3);
  EXPECT_EQ(ann.screenLength, 24);
  EXPECT_EQ(ann.logMark, 'N');

  // A name already there, in any case, is refused and changes nothing.
  const std::string before = ReadFile(userBase);
  auto twice = Tool(board, {"add", "ann lee"}, "other\n");
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_NE(twice.errors.find("ann lee is in " + board.hostDir + "user.ctl already (record #3)"), std::string::npos)
      << twice.errors;
  EXPECT_EQ(ReadFile(userBase), before);

  // A new password from standard input; the rest of the record, the bytes
  // the system does not read among them, stays.
  const std::string john = RecordBytes(userBase, 2);
  auto passwd = Tool(board, {"passwd", "john doe"}, "n3w secret\n");
  ASSERT_EQ(passwd.exitCode, 0) << passwd.errors;
  std::string expected = john;
  expected.replace(113, 21, std::string("n3w secret") + std::string(11, '\0'));
  EXPECT_EQ(RecordBytes(userBase, 2), expected);
  EXPECT_EQ(passwd.output.find("n3w"), std::string::npos);

  auto set = Tool(board, {"set", "JOHN DOE", "city=NEW TOWN", "expert=on", "last-call=01-05-92"});
  ASSERT_EQ(set.exitCode, 0) << set.errors;
  const hgears::UserRecord changed = RecordOf(userBase, 2);
  EXPECT_EQ(Field(changed.city), "NEW TOWN");
  EXPECT_EQ(changed.expert, 1);
  EXPECT_EQ(Field(changed.lastCallDate), "01-05-92");
  EXPECT_EQ(Field(changed.password), "n3w secret");
  EXPECT_EQ(static_cast<unsigned char>(RecordBytes(userBase, 2)[160]), 0x77);

  // Removed where it stands: the others keep their record numbers.
  auto removed = Tool(board, {"remove", "MARY SMITH"});
  ASSERT_EQ(removed.exitCode, 0) << removed.errors;
  EXPECT_EQ(RecordBytes(userBase, 1), std::string(kRecord, '\0'));
  EXPECT_EQ(ReadFile(userBase).size(), 3 * kRecord);
  EXPECT_EQ(Field(RecordOf(userBase, 2).name), "JOHN DOE");

  auto list = Tool(board, {"list"});
  ASSERT_EQ(list.exitCode, 0) << list.errors;
  EXPECT_EQ(list.output.find("MARY SMITH"), std::string::npos) << list.output;
  EXPECT_NE(list.output.find("\n     2  JOHN DOE                         NEW TOWN                         01/05/92\n"),
            std::string::npos)
      << list.output;
  EXPECT_NE(list.output.find("\n     3  ANN LEE "), std::string::npos) << list.output;

  // The node finds JOHN DOE at his old number, and the next user added
  // goes to the end, not into the cleared record.
  auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(ReadFile(board.doorDir + "DOOR.SYS").find("\r\nJOHN DOE\r\nNEW TOWN\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(board.HostFile("hgears.ndx")), std::string("\x02\0\0\0", 4));
  ASSERT_EQ(Tool(board, {"add", "MARY SMITH"}, "pw\n").exitCode, 0);
  EXPECT_EQ(Field(RecordOf(userBase, 4).name), "MARY SMITH");
}

TEST(UserToolInfo, AnswersHelpAndVersionWithoutAUserBase) {
  const Board none;  // its GT.CNF says where USER.CTL would be; there is none
  std::filesystem::remove(none.HostFile("USER.CTL"));
  auto help = Tool(none, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.output.rfind("Usage: hgears-user [--file USER.CTL] COMMAND ...\n", 0), 0u) << help.output;
  auto version = Tool(none, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "hgears-user (Hatchgear) v2.10\n");
  auto list = Tool(none, {"list"});
  EXPECT_EQ(list.exitCode, 1);
  EXPECT_NE(list.errors.find("Runtime error 2 at open (" + none.hostDir + "user.ctl)."), std::string::npos)
      << list.errors;
  EXPECT_FALSE(testing_support::Exists(none.HostFile("USER.CTL")));

  // The first user added makes the file, for the board's user and group alone.
  const mode_t umask = ::umask(0);
  auto first = Tool(none, {"add", "SYSOP"}, "pw\n");
  ::umask(umask);
  ASSERT_EQ(first.exitCode, 0) << first.errors;
  struct stat status {};
  ASSERT_EQ(::stat((none.hostDir + "user.ctl").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0660u);
  EXPECT_EQ(status.st_size, static_cast<off_t>(kRecord));
}

// What the tool refuses leaves the file as it was.
TEST_F(UserTool, RefusalsChangeNothing) {
  const std::string before = ReadFile(userBase);
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
    int exitCode;
    std::string said;
  } cases[] = {
      {{"set", "JOHN DOE", "password=x"}, "", 2, "a password is never given on the command line"},
      {{"add", "ANN LEE"}, "", 1, "no password on standard input"},
      {{"add", "ANN LEE"}, "\n", 1, "the password is empty"},
      {{"add", "ANN LEE"}, "a password longer than 21\n", 1, "a password holds at most 21 characters"},
      {{"add", "ANN\x1b[2J"}, "pw\n", 1, "name takes letters, digits and punctuation (ASCII) only"},
      {{"set", "JOHN DOE", "name=mary smith"}, "", 1, "mary smith is in"},
      {{"set", "JOHN DOE", "times-on=40000"}, "", 1, "times-on is a number from 0 to 32767"},
      {{"passwd", "NOBODY"}, "pw\n", 1, "no user NOBODY in"},
      {{"remove", "#9"}, "", 1, "there is no user at record 9"},
      {{"frob"}, "", 2, "unknown command \"frob\""},
  };
  for (const Case& c : cases) {
    auto result = Tool(board, c.arguments, c.input);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.said;
    EXPECT_NE(result.errors.find(c.said), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find('\x1b'), std::string::npos) << result.errors;
    EXPECT_EQ(ReadFile(userBase), before) << c.said;
  }
  // A torn record at the end: a new one would be glued to it.
  testing_support::WriteFile(userBase, before + "torn");
  auto torn = Tool(board, {"add", "ANN LEE"}, "pw\n");
  EXPECT_EQ(torn.exitCode, 1);
  EXPECT_EQ(ReadFile(userBase), before + "torn");
}

// A node's lookup holds the first record's lock while it reads: the tool
// waits for it, and changes the record only once it is free.
TEST_F(UserTool, WaitsForTheLockANodeHolds) {
  const int fd = ::open(userBase.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = static_cast<off_t>(kRecord);
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  const std::string before = ReadFile(userBase);
  ProgramResult result;
  std::thread tool([&] { result = Tool(board, {"set", "JOHN DOE", "city=LATER"}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(ReadFile(userBase), before);
  lock.l_type = F_UNLCK;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  tool.join();
  ::close(fd);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(Field(RecordOf(userBase, 2).city), "LATER");
}

// Door starts of a node in network mode while the tool rewrites the
// caller's record, again and again, between two forms: each drop file holds
// the city and the phone of one form, never a mix.
TEST_F(UserTool, ALookupNeverMeetsAHalfWrittenRecord) {
  std::filesystem::create_directories(board.dir / "SHARED");
  board.WriteUsers({board::User("MARY SMITH"), board::User("JOHN DOE")}, board.dir / "SHARED/");
  board.WriteGtCnf({{"LR", board.dir / "SHARED"}});
  const std::vector<std::string> forms[] = {{"city=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "phone=1111111111"},
                                            {"city=BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", "phone=2222222222"}};
  std::atomic<bool> done{false};
  int changes = 0;
  std::thread tool([&] {
    for (int i = 0; !done; ++i, ++changes) {
      std::vector<std::string> arguments = {"set", "JOHN DOE"};
      arguments.insert(arguments.end(), forms[i % 2].begin(), forms[i % 2].end());
      if (Tool(board, arguments).exitCode != 0) break;
    }
  });
  for (int start = 0; start < 40; ++start) {
    auto run = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string doorSys = ReadFile(board.doorDir + "DOOR.SYS");
    const bool a = doorSys.find("\r\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n111-111-1111\r\n") != std::string::npos;
    const bool b = doorSys.find("\r\nBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\r\n222-222-2222\r\n") != std::string::npos;
    const bool first = doorSys.find("\r\nANYTOWN, USA\r\n") != std::string::npos;  // before the first change
    EXPECT_TRUE(a || b || first) << doorSys;
  }
  done = true;
  tool.join();
  EXPECT_GT(changes, 0);
  // The tool found the user base the node reads, the LR directory's.
  const std::string city = Field(RecordOf(board.dir / "SHARED/USER.CTL", 2).city);
  EXPECT_TRUE(city == "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" || city == "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB") << city;
  EXPECT_EQ(Field(RecordOf(userBase, 2).city), "ANYTOWN, USA");
}

// On a terminal the password is asked for twice, and what is typed is not
// shown; two that differ change nothing.
TEST_F(UserTool, OnATerminalThePasswordIsAskedTwiceWithoutEcho) {
  if (!tmux_test::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  // `add NAME` in a pane, the two passwords typed at its questions; what the
  // pane shows at the end.
  const auto add = [&](const std::string& name, const std::string& first, const std::string& second) {
    tmux_test::TmuxPane pane("env -i PATH=/usr/bin:/bin GTPATH=" + tmux_test::Quoted(gtpath) + " " +
                             tmux_test::Quoted(testing_support::UserToolBinary()) + " add " +
                             tmux_test::Quoted(name) + "; echo PROMPT$?; exec sleep 60");
    for (const auto& [question, typed] : {std::pair{"Password for " + name + ":", first}, {"The same again:", second}}) {
      EXPECT_TRUE(pane.WaitForText(question));
      pane.Text(typed);
      pane.Keys("Enter");
    }
    EXPECT_TRUE(pane.WaitForText("PROMPT"));
    return pane.Screen();
  };
  const std::string asked = add("ANN LEE", "typed pw", "typed pw");
  EXPECT_NE(asked.find("PROMPT0"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("typed"), std::string::npos) << asked;
  EXPECT_EQ(Field(RecordOf(userBase, 3).password), "typed pw");

  const std::string before = ReadFile(userBase);
  const std::string differing = add("BOB LEE", "one", "other");
  EXPECT_NE(differing.find("the two passwords differ"), std::string::npos) << differing;
  EXPECT_NE(differing.find("PROMPT1"), std::string::npos) << differing;
  EXPECT_EQ(ReadFile(userBase), before);
}

TEST(UserToolPage, TheExampleRunsFromTheInstalledFiles) {
  const std::string installed = HGEARS_INSTALLED_DIR;
  ProgramRun unzip;
  unzip.command = {"gzip", "-dc", installed + "/share/man/man1/hgears-user.1.gz"};
  const std::string page = RunProgram(unzip).output;
  const std::size_t section = page.find("\n.SH EXAMPLES\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t from = page.find("\n.nf\n", section) + 5;
  const std::string example = page.substr(from, page.find("\n.fi\n", from) - from);
  std::string script;
  for (std::size_t at = 0; at < example.size(); ++at) {
    if (example.compare(at, 2, "\\-") == 0) ++at;  // roff's hyphen-minus
    script += example[at];
  }

  Board board;
  board.WriteUsers({board::User("JOHN DOE")});
  testing_support::WriteFile(board.dir / "mary.pw", "her secret\n");
  ProgramRun run;
  run.command = {"sh", "-ec", script};
  std::string gtpath = board.hostDir;
  gtpath.pop_back();
  run.env = {{"GTPATH", gtpath}, {"PATH", installed + "/bin:/usr/bin:/bin"}};
  run.workingDirectory = board.dir.Path().string();
  auto result = RunProgram(run);
  ASSERT_EQ(result.exitCode, 0) << script << "\n" << result.output;
  EXPECT_NE(result.output.find("     2  MARY SMITH                       SPRINGFIELD, IL"), std::string::npos)
      << result.output;
  EXPECT_EQ(ReadFile(board.HostFile("USER.CTL")).size(), 2 * kRecord);
  EXPECT_EQ(RecordBytes(board.HostFile("USER.CTL"), 2), std::string(kRecord, '\0'));
}

}  // namespace
