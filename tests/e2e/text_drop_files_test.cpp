// Every door type served by a text drop file, run through the built hgears on one
// host directory: each run leaves exactly its files in its door directory, with
// their line counts, shows its title and adds one door-start record to the door log.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/board/host_builder.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ReadFile;

// CR LF lines of each file in a directory.
std::map<std::string, std::size_t> FilesWithLineCounts(const std::string& directory) {
  std::map<std::string, std::size_t> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string bytes = ReadFile(entry.path().string());
    std::size_t lines = 0;
    for (auto at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
      ++lines;
    files[entry.path().filename().string()] = lines;
  }
  return files;
}

std::vector<std::string> DoorLogLines(const std::string& path) {
  std::vector<std::string> lines;
  if (!std::filesystem::exists(path)) return lines;
  const std::string bytes = ReadFile(path);
  std::size_t start = 0;
  for (auto end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class TextDropFilesEndToEnd : public ::testing::Test {
 protected:
  TextDropFilesEndToEnd() {
    std::filesystem::create_directory(dir / "GT");
    hostDir = dir / "GT" + "/";
    board::WriteGtCnf(hostDir, board::StandardGtCnf());
    board::WriteCallerFile(hostDir, board::CallerLine{});  // JOHN DOE, 2400, ANSI, on at 14:00
    board::WriteUserBase(hostDir, {board::User("MARY ROE"), board::User("JOHN DOE")});
    board::WriteDoorList(hostDir, {});
  }

  testing_support::ProgramResult Start(const std::string& doorType, const std::string& doorDir) {
    testing_support::ProgramRun run;
    run.command = {testing_support::HgearsBinary(), doorType, doorDir};
    // The caller's COM port leads nowhere: the banner must not reach a real serial device.
    run.env = {{"GTPATH", hostDir}, {"TERM", "dumb"}, {"HGEARS_COM2", dir / "no-modem"}};
    run.workingDirectory = dir.Path().string();
    run.fakeTime = "1991-12-21 14:10:00";
    return testing_support::RunProgram(run);
  }

  testing_support::TempDir dir;
  std::string hostDir;
};

TEST_F(TextDropFilesEndToEnd, EveryDoorTypeWritesExactlyItsFiles) {
  struct DoorRun {
    const char* doorType;
    const char* title;
    std::map<std::string, std::size_t> files;  // name -> CR LF lines
  };
  const DoorRun runs[] = {
      {"QBBS", "QuickBBS", {{"DORINFO1.DEF", 12}}},
      {"rbbs", "RBBS", {{"DORINFO1.DEF", 12}}},
      {"RA", "RemoteAccess v1.00", {{"DORINFO1.DEF", 12}, {"EXITINFO.BBS", 0}}},
      {"WC", "Wildcat!", {{"CALLINFO.BBS", 36}}},
      {"UI", "Milton Gameworks", {{"USERINFO.TXT", 5}}},
      {"GENERIC", "CKIT GENERIC.SYS", {{"GENERIC.SYS", 3}}},
      {"WWIVGATE", "Gateway to WWIV", {{"GT-WWIV.BAT", 1}}},
      {"QBBSGATE", "Gateway to QuickBBS", {{"GT-QBBS.BAT", 1}}},
      {"SF", "SpitFire", {{"SFDOORS.DAT", 28}}},
      {"WWIV", "WWIV", {{"CHAIN.TXT", 30}}},
      {"OO", "Operation Overkill II", {{"BBSINFO.OO", 4}}},
  };

  std::size_t starts = 0;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.doorType);
    const std::string doorDir = dir / (std::string("door-") + run.doorType);
    std::filesystem::create_directory(doorDir);

    const auto result = Start(run.doorType, doorDir);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find(std::string("[") + run.title + "]"), std::string::npos)
        << result.output;

    auto files = FilesWithLineCounts(doorDir);
    if (files.count("EXITINFO.BBS")) files["EXITINFO.BBS"] = 0;  // a binary record, not lines
    EXPECT_EQ(files, run.files);

    ++starts;
    const auto log = DoorLogLines(hostDir + "hgeardor.log");
    ASSERT_EQ(log.size(), starts);
    EXPECT_EQ(log.back(), "I I 12 21 1991 6 14 10 0 JOHN DOE N");
  }
}

// The records of the host reach the file: the user record's city, password, phone
// and last call, the call's times from the caller file and the clock.
TEST_F(TextDropFilesEndToEnd, WildcatFileCarriesTheCallAndTheUserRecord) {
  const std::string doorDir = dir / "wc";
  std::filesystem::create_directory(doorDir);
  ASSERT_EQ(Start("WC", doorDir).exitCode, 0);
  EXPECT_EQ(ReadFile(doorDir + "/CALLINFO.BBS"),
            "JOHN DOE\r\n0\r\nANYTOWN, USA\r\n50\r\n50\r\nCOLOR\r\nSECRET\r\n2\r\n10\r\n 2:10\r\n"
            "14:00\r\nA\r\n0\r\n1000\r\n9999\r\n9999\r\n555-123-4567\r\n12/20/91 21:30\r\n"
            "NOVICE\r\nN\r\n12/20/91\r\n200\r\n24\r\n1\r\n10\r\n20\r\n8\r\nREMOTE\r\nCOM2\r\n"
            "01/01/70\r\n2400\r\nTRUE\r\nNormal Connection\r\n23:59\r\n1\r\n1\r\n");
}

}  // namespace
