// HGEARS_NAMES through the built hgears: lower-case drop-file names that
// replace an upper-case twin, and a value it does not know.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;
using testing_support::ReadFile;
using testing_support::WriteFile;
namespace fs = std::filesystem;

// Both boards of the first test start at this one moment, so anything in a drop file that depends
// on the time comes out alike and the bytes can be compared.
constexpr const char* kStart = "1991-12-21 14:05:09";

// Every file of the door directory by name, with its bytes.
std::map<std::string, std::string> DoorFiles(const Board& board) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(board.doorDir))
    files[entry.path().filename()] = ReadFile(entry.path().string());
  return files;
}

std::string LowerCase(std::string text) {
  // tolower accepts only unsigned char values or EOF, so a byte above 127 in a signed char has to
  // be cast first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first board, for which the test sets no HGEARS_NAMES, supplies the reference names and
// bytes. The second has the same user, command and start time, so only the names may differ.
TEST(DropFileNames, LowerNamesEveryDropFileInLowerCaseAndReplacesItsUpperCaseTwin) {
  for (const char* type : {"GAP", "14"}) {  // a text drop file, and the binary PCBoard files
    Board dos;
    dos.WriteUsers({board::User("JOHN DOE")});
    ASSERT_EQ(dos.Hgears({type, "C:\\DOORS\\GAME"}, kStart).exitCode, 0) << type;
    const auto dosFiles = DoorFiles(dos);
    ASSERT_FALSE(dosFiles.empty());

    Board lower;
    lower.WriteUsers({board::User("JOHN DOE")});
    // Each upper-case twin starts with stale text and mode 0640. The map comparison below fails if
    // one survives: for GAP, DOOR.SYS must be gone and door.sys must hold the new bytes. The mode
    // check then shows that the new file took over the twin's permissions.
    for (const auto& [name, bytes] : dosFiles) {
      WriteFile(lower.doorDir + name, "the previous caller's");
      chmod((lower.doorDir + name).c_str(), 0640);
    }
    lower.env = {{"HGEARS_NAMES", "lower"}};
    auto start = lower.Hgears({type, "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(start.exitCode, 0) << type << "\n" << start.output;
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : dosFiles) expected[LowerCase(name)] = bytes;
    EXPECT_EQ(DoorFiles(lower), expected) << type;
    for (const auto& [name, bytes] : expected) {
      struct stat status {};
      ASSERT_EQ(stat((lower.doorDir + name).c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 0777, 0640u) << name;
    }
    // The host's own files keep their names.
    EXPECT_TRUE(testing_support::Exists(lower.HostFile("hgeardor.tim")));
    EXPECT_EQ(start.output.find("HGEARS_NAMES"), std::string::npos);
  }
}

TEST(DropFileNames, AValueOtherThanLowerOrDosIsNamedAndTheDosNamesHold) {
  // "Lower" must act as lower does and "DOS" as dos does; "upper" alone draws the message, and it
  // still leaves DOOR.SYS.
  for (const char* value : {"", "dos", "DOS", "Lower", "upper"}) {
    Board board;
    board.WriteUsers({board::User("JOHN DOE")});
    board.env = {{"HGEARS_NAMES", value}};
    auto start = board.Hgears({"GAP", "C:\\DOORS\\GAME"}, kStart);
    ASSERT_EQ(start.exitCode, 0) << value << "\n" << start.output;
    const bool known = std::string(value) != "upper";
    EXPECT_EQ(start.output.find("\nHGEARS_NAMES is neither lower nor dos; the drop files keep their DOS names.\n") !=
                  std::string::npos,
              !known)
        << value << "\n"
        << start.output;
    const bool lower = std::string(value) == "Lower";
    EXPECT_EQ(DoorFiles(board).count(lower ? "door.sys" : "DOOR.SYS"), 1u) << value;
  }
}

}  // namespace
