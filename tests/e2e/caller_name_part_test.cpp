// A caller whose one-word name is not in USER.CTL is handed the first record
// that holds it as a word of a longer name (BOB in BOB SMITHERS), but never
// that record's password: every drop file of every door type is then as for
// a record without one, and the status box says how the record was found. A
// record of the caller's whole name keeps its password.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "door_cycle_support.h"
#include "doorif/dropfiles/door_types.h"

namespace {

using door_cycle::Board;

constexpr const char* kWhen = "1991-12-21 14:05:09";
constexpr const char* kFoundByPart = "Record found by part of its name:";

// The drop files a door start of `doorType` leaves, by name.
std::map<std::string, std::string> DropFiles(const Board& board, const std::string& doorType,
                                             std::string* console = nullptr) {
  std::filesystem::remove_all(board.doorDir);
  std::filesystem::create_directories(board.doorDir);
  std::filesystem::remove(board.HostFile("hgears.ndx"));
  const auto result = board.Hgears({doorType, "C:\\DOORS\\GAME"}, kWhen);
  EXPECT_EQ(result.exitCode, 0) << doorType << ": " << result.output;
  if (console) *console = result.output;
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(board.doorDir)) {
    files[entry.path().filename().string()] = testing_support::ReadFile(entry.path().string());
  }
  return files;
}

// A user base of look-alikes, with or without their passwords.
void WriteUsers(const Board& board, bool passwords) {
  std::vector<hgears::UserRecord> users;
  for (const char* name : {"MARY JONES", "BOB SMITHERS", "AL CAPONE", "MARY-ANN SMITH"}) {
    users.push_back(board::User(name));
    if (!passwords) users.back().password.assign(21, '\0');
  }
  board.WriteUsers(users);
}

TEST(CallerNamePart, ARecordFoundByPartOfItsNameGivesNoDropFileItsPassword) {
  struct Caller {
    const char* firstName;
    const char* lastName;
    bool whole;
  } callers[] = {{"BOB", ";", false}, {"AL", ";", false}, {"SMITH", ";", false}, {"BOB", "SMITHERS", true}};
  Board board;
  for (const Caller& caller : callers) {
    board::CallerLine line;
    line.firstName = caller.firstName;
    line.lastName = caller.lastName;
    board.WriteCaller(line);
    for (const hgears::DoorType& type : hgears::DoorTypes()) {
      const std::string doorType(type.keyword);
      SCOPED_TRACE(std::string(caller.firstName) + " " + caller.lastName + ", door type " + doorType);
      std::string console;
      WriteUsers(board, true);
      const auto files = DropFiles(board, doorType, &console);
      ASSERT_FALSE(files.empty());
      EXPECT_EQ(console.find(kFoundByPart) != std::string::npos, !caller.whole) << console;
      bool carriesPassword = false;
      for (const auto& [name, bytes] : files) carriesPassword |= bytes.find("SECRET") != std::string::npos;
      if (caller.whole) {
        // A door type that passes a password on passes this one.
        if (doorType == "14" || doorType == "GAP") {
          EXPECT_TRUE(carriesPassword);
        }
      } else {
        // Byte for byte as the same record without a password gives them.
        EXPECT_FALSE(carriesPassword);
        WriteUsers(board, false);
        EXPECT_EQ(files, DropFiles(board, doorType));
      }
    }
  }
}

}  // namespace
