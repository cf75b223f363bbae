// hgears-mkboard: makes a small GT Power board to start from, in a new or
// empty directory: the host directory with its configuration, the caller now
// online, a user base of a handful of users, a door list, the settings, a
// bulletin directory and the door directories. `make demo` runs the programs
// on such a board; made as drive C: of the shipped examples' board
// (hgears-mkboard /srv/bbs/c), it is the board their defaults describe: the
// caller on COM2, the hello doors listed as doors 4 and 5.
//
//   hgears-mkboard DIRECTORY   ->  DIRECTORY/GT, DIRECTORY/DOORS/GAME, ...

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "board/board_file_names.h"
#include "board/board_files_writer.h"
#include "board/settings_record.h"
#include "board/user_record_codec.h"
#include "common/program_info.h"
#include "platform/host/local_time.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "hgears-mkboard";

std::string Help() {
  return "Usage: hgears-mkboard DIRECTORY   makes a small GT Power board in DIRECTORY,\n"
         "                                  which must be new or empty\n"
         "       hgears-mkboard --help | -h | --version\n"
         "\n"
         "The board:\n"
         "  DIRECTORY/GT            the host directory (GTPATH): GT.CNF, GTUSER.BBS with the\n"
         "                          caller now online (JOHN DOE, remote at 2400 baud on\n"
         "                          COM2), USER.CTL with five users, GTDDIR.BBS with five\n"
         "                          doors, the settings hgears.cnf and GT.LOG\n"
         "  DIRECTORY/GT/BULL       the bulletin directory (GT.CNF DD)\n"
         "  DIRECTORY/DOORS/TRADER  door 1\n"
         "  DIRECTORY/DOORS/GAME    doors 2 and 3\n"
         "  DIRECTORY/DOORS/HELLO   door 4, for the examples' hello-door.py\n"
         "  DIRECTORY/DOORS/HELLODOS\n"
         "                          door 5, for the examples' HELLODOS.BAT\n"
         "\n"
         "Exit codes: 0 made, 1 the directory is not empty or cannot be written,\n"
         "2 a wrong command line. See hgears-mkboard(1).\n";
}

// The error stream's line, for a command line that names no directory.
int Usage(const std::string& problem) {
  std::cerr << kProgram << ": " << problem << "\n"
            << "Usage: hgears-mkboard DIRECTORY   (hgears-mkboard --help for more)\n";
  // Returned rather than passed to exit, so main can end with `return Usage(...)`.
  return 2;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only at that point, as on a full disk, still
  // shows in the check below.
  out.close();
  if (!out) throw fs::filesystem_error("cannot write", path, std::make_error_code(std::errc::io_error));
}

// The caller logged on ten minutes ago, by the local clock.
std::string LogonTimeTenMinutesAgo() {
  const platform::DateTime local = platform::LocalTimeOf(std::time(nullptr) - 10 * 60);
  char text[8];
  std::snprintf(text, sizeof text, "%d:%02d", local.hour, local.minute);
  return text;
}

// A text field of a user record at its full width, NUL-padded.
std::string Field(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

// A user of the board: what a caller's record holds after a few dozen calls.
hgears::UserRecord BoardUser(const std::string& name, const std::string& city, const std::string& phone,
                             const std::string& lastCall, char logMark) {
  hgears::UserRecord user;
  user.name = Field(name, 31);
  user.extraText = Field("01/15/91", 15);
  user.lastCallDate = Field(lastCall, 9);
  user.lastOnTime = Field("21:30", 10);
  user.timesOn = 42;
  user.expert = 0;
  user.city = Field(city, 31);
  user.phone = Field(phone, 11);
  user.password = Field("SECRET", 21);
  user.logMark = static_cast<std::uint8_t>(logMark);
  user.screenLength = 24;
  user.uploadKb = 120;
  user.uploads = 7;
  user.downloadKb = 900;
  user.downloads = 31;
  return user;
}

// USER.CTL's bytes of the records, in order.
std::string UserBaseBytes(const std::vector<hgears::UserRecord>& users) {
  std::string bytes;
  for (const hgears::UserRecord& user : users) {
    const auto record = hgears::EncodeUserRecord(user);
    bytes.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return bytes;
}

void MakeBoard(const fs::path& root) {
  const fs::path gt = root / "GT";
  for (const char* sub : {"GT", "GT/BULL", "DOORS/GAME", "DOORS/TRADER", "DOORS/HELLO", "DOORS/HELLODOS"}) {
    fs::create_directories(root / sub);
  }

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
  caller.logonTime = LogonTimeTenMinutesAgo();
  board::WriteCallerFile(hostDir, caller);

  board::WriteUserBaseBytes(hostDir, UserBaseBytes({
                                         BoardUser("SYSOP", "THE BOARD", "5550000", "12/21/91", 'S'),
                                         BoardUser("MARY SMITH", "SPRINGFIELD, IL", "2175551212", "12/19/91", 'N'),
                                         BoardUser("BOB JONES", "DAYTON, OH", " 5554321", " 1-05-92", 'N'),
                                         BoardUser("JOHN DOE", "ANYTOWN, USA", "5551234567", "12/20/91", 'N'),
                                         BoardUser("ALICE COOPER", "DETROIT, MI", "3135550199", "11/30/91", 'N'),
                                     }));

  board::WriteDoorList(hostDir, {"1 [Galactic_Trader] " + (root / "DOORS/TRADER").string(),
                                 "2 [Moon_Miner] " + (root / "DOORS/GAME").string(),
                                 "3 [Tele-Arena] " + (root / "DOORS/GAME").string(),
                                 "4 [Hello_Door] " + (root / "DOORS/HELLO").string(),
                                 "5 [Hello_DOS_Door] " + (root / "DOORS/HELLODOS").string()});

  hgears::SysopSettings settings = hgears::DefaultSettings();
  settings.boardName = "The Demo Board";
  settings.sysopFirstName = "DEMO";
  settings.sysopLastName = "SYSOP";
  settings.enhancedLog = 0;  // the logout writes its GT.LOG line
  settings.keepLog = 1;
  const auto record = hgears::EncodeSettings(settings);
  WriteBytes(gt / board::file_name::kSettings,
             std::string(reinterpret_cast<const char*>(record.data()), record.size()));

  WriteBytes(gt / board::file_name::kHostLog, "12-21 13:58   ; JOHN DOE logged on at 2400 baud\r\n");
}

// Why the board cannot go to `root`, or empty when it can: only a new or an
// empty directory is taken, so no file of the sysop's is ever replaced.
std::string Refusal(const fs::path& root) {
  std::error_code error;
  const fs::file_status status = fs::status(root, error);
  // A missing path is no failure here: MakeBoard creates it.
  if (!fs::exists(status)) return {};
  if (!fs::is_directory(status)) return "exists and is not a directory";
  const bool empty = fs::is_empty(root, error);
  // Checked before `empty` is used, because is_empty also returns false when it fails, and an
  // unreadable directory would be reported as not empty.
  if (error) return "cannot be read (" + error.message() + ")";
  return empty ? std::string() : "is not empty";
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answered = common::AnswerInfoRequest(argc, argv, kProgram, Help)) return *answered;
  int first = 1;
  if (first < argc && std::string_view(argv[first]) == "--") ++first;  // a directory named like an option
  if (argc - first != 1) return Usage(argc - first == 0 ? "no directory given" : "more than one directory given");
  const std::string_view given = argv[first];
  if (first == 1 && given.size() > 1 && given.front() == '-') {
    return Usage("unknown option " + std::string(given) + " (a directory of that name goes after --)");
  }
  if (given.empty()) return Usage("the directory name is empty");

  const fs::path root = fs::absolute(fs::path(given));
  if (const std::string refusal = Refusal(root); !refusal.empty()) {
    std::cerr << kProgram << ": " << root.string() << " " << refusal
              << "; nothing was changed. Name a new or empty directory.\n";
    return 1;
  }
  try {
    MakeBoard(root);
  } catch (const fs::filesystem_error& error) {
    std::cerr << kProgram << ": cannot make the board: " << error.path1().string() << ": "
              << error.code().message() << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << kProgram << ": cannot make the board: " << error.what() << "\n";
    return 1;
  }
  std::cout << "hgears-mkboard: made a board in " << root.string() << "; its host directory, for GTPATH, is "
            << (root / "GT").string() << "\n";
  return std::cout.flush() ? 0 : 1;
}
