// Makes a demo board: a GT Power host directory with its configuration, the
// caller now online, a user base of a handful of users, a door list, the
// settings and two door directories. Run again, it puts the board back as new.
//
//   make_demo_board DIRECTORY   ->  DIRECTORY/GT, DIRECTORY/DOORS/GAME, ...

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iostream>

#include "doorif/settings/sysop_settings.h"
#include "support/board/host_builder.h"

namespace {

// Replaces the whole file. Binary mode keeps the bytes exact, so the "\r\n" of a log line and the
// zero bytes of a record reach the disk unchanged.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also sets the stream's fail state, so this one check covers both the open and
  // the write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The caller logged on ten minutes ago, by the local clock.
std::string LogonTimeTenMinutesAgo() {
  // Subtracting before the conversion to local time lets the clock wrap past midnight: at 0:04 the
  // result is "23:54".
  const std::time_t then = std::time(nullptr) - 10 * 60;
  std::tm local{};
  localtime_r(&then, &local);
  char text[8];
  // The hour has no leading zero but the minute has, as in "9:05". The longest result, "23:54",
  // takes 6 of the 8 bytes with its terminator.
  std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
  return text;
}

hgears::UserRecord DemoUser(const std::string& name, const std::string& city, const std::string& phone,
                            const std::string& lastCall, char logMark) {
  hgears::UserRecord user = board::User(name, city);
  user.phone = phone;
  // Pads with NULs to exactly 11 bytes, and would cut a longer number: "5550000" gains four NULs,
  // a ten-digit number gains one.
  user.phone.resize(11, '\0');
  user.lastCallDate = lastCall;
  // An eight-character date such as "12/21/91" gets one closing NUL.
  user.lastCallDate.resize(9, '\0');
  user.logMark = static_cast<std::uint8_t>(logMark);
  return user;
}

void MakeBoard(const std::filesystem::path& root) {
  const std::filesystem::path gt = root / "GT";
  for (const char* sub : {"GT", "GT/BULL", "DOORS/GAME", "DOORS/TRADER"}) {
    // Must come before the writes below, since opening a file for output does not create its
    // directory. Directories that already exist are no error.
    std::filesystem::create_directories(root / sub);
  }
  // What earlier demo runs left behind.
  for (const char* name : {"hgeardor.log", "hgeardor.tim", "hgears.ndx"}) std::filesystem::remove(gt / name);
  // Removing a file that is not there is no error, so a first run passes through here as well.
  for (const char* name : {"GAME/DOOR.SYS", "TRADER/DOOR.SYS"}) std::filesystem::remove(root / "DOORS" / name);

  const std::string hostDir = gt.string() + "/";
  auto config = board::StandardGtCnf();
  config.emplace_back("DD", (gt / "BULL").string());
  board::WriteGtCnf(hostDir, config);

  board::CallerLine caller;
  caller.firstName = "JOHN";
  caller.lastName = "DOE";
  caller.baud = "2400,19200";
  caller.graphics = "ANSI";
  caller.timeLimit = "60";
  caller.minutesToEvent = "120";
  // The only caller value that changes from run to run.
  caller.logonTime = LogonTimeTenMinutesAgo();
  board::WriteCallerFile(hostDir, caller);

  // JOHN DOE has a record here under the same name as the caller written above, so the two must be
  // changed together.
  board::WriteUserBase(hostDir, {
                                    DemoUser("SYSOP", "THE BOARD", "5550000", "12/21/91", 'S'),
                                    DemoUser("MARY SMITH", "SPRINGFIELD, IL", "2175551212", "12/19/91", 'N'),
                                    DemoUser("BOB JONES", "DAYTON, OH", " 5554321", " 1-05-92", 'N'),
                                    DemoUser("JOHN DOE", "ANYTOWN, USA", "5551234567", "12/20/91", 'N'),
                                    DemoUser("ALICE COOPER", "DETROIT, MI", "3135550199", "11/30/91", 'N'),
                                });

  // Doors 2 and 3 share the GAME directory.
  board::WriteDoorList(hostDir, {"1 [Galactic_Trader] " + (root / "DOORS/TRADER").string(),
                                 "2 [Moon_Miner] " + (root / "DOORS/GAME").string(),
                                 "3 [Tele-Arena] " + (root / "DOORS/GAME").string()});

  hgears::SysopSettings settings = hgears::DefaultSettings();
  settings.boardName = "The Demo Board";
  settings.sysopFirstName = "DEMO";
  settings.sysopLastName = "SYSOP";
  settings.enhancedLog = 0;  // the logout writes its GT.LOG line
  settings.keepLog = 1;
  const auto record = hgears::EncodeSettings(settings);
  // The explicit size carries the record over whole, where a plain C string would end at the first
  // zero byte.
  WriteBytes(gt / "hgears.cnf", std::string(reinterpret_cast<const char*>(record.data()), record.size()));

  WriteBytes(gt / "GT.LOG", "12-21 13:58   ; JOHN DOE logged on at 2400 baud\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_demo_board DIRECTORY\n";
    return 2;
  }
  try {
    // The path is made absolute because it is written into the configuration and the door list,
    // which must not depend on the directory this tool was started from.
    MakeBoard(std::filesystem::absolute(argv[1]));
  } catch (const std::exception& error) {
    std::cerr << "make_demo_board: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
