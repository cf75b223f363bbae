/*
 * Drives one run from the command line to two finished bulletins. RunReporter loads the
 * configuration, fills a single DoorTable from the door list and then hands that same table to the
 * log compiler, the ranking and both bulletin writers. The order of these steps matters, because
 * the ranking moves entries away from their door list positions. A missing door list or log prints
 * its reason and throws RunEnded, so no bulletin is begun.
 */
#include "logrep/reporter.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "logrep/bulletins.h"
#include "logrep/door_list.h"
#include "logrep/door_log.h"
#include "logrep/door_table.h"
#include "logrep/ranking.h"
#include "logrep/reporter_config.h"
#include "logrep/title_screen.h"
#include "platform/run_ended.h"

namespace hgearlog {
namespace {

constexpr char kRule = '\xC4';

// The door list from the host directory, else from the BB directory.
void LoadDoorList(const ReporterServices& services, const ReporterConfig& config, DoorTable& table) {
  platform::Console& console = services.console;
  std::string path = config.hostDirectory + "GTDDIR.BBS";
  std::optional<platform::File> file = services.files.OpenIfExists(path);
  if (!file) {
    // The directory is used as configured, with nothing put between it and the name; if it is
    // empty, this is the bare name GTDDIR.BBS.
    path = config.altDirectory + "GTDDIR.BBS";
    file = services.files.OpenIfExists(path);
    if (!file) {
      console.MarkFatalMessage();
      console.WriteLine("ERROR:  Cannot access GTDDIR.BBS in either of these directories:");
      console.WriteLine("           " + config.hostDirectory);
      console.WriteLine("           " + config.altDirectory);
      // By now `path` names the second place, so a drive problem is looked up for that one and not
      // for the host directory.
      if (auto problem = services.files.DriveProblem(path)) console.WriteLine(platform::AsSentence(*problem));
      throw platform::RunEnded{1};
    }
  }
  const long long ignored = ReadDoorList(*file, table);
  file->Close();
  if (ignored > 0) {
    console.WriteLine("    GTDDIR.BBS holds more than " + std::to_string(kMaxDoors) + " doors: " +
                      std::to_string(ignored) + (ignored == 1 ? " line" : " lines") +
                      " after line " + std::to_string(kMaxDoors) + " ignored.");
  }
}

// Whether no file of any kind has the name (rather than one that cannot be
// read as the log).
bool NothingAt(const platform::FileSystem& files, const std::string& path) {
  const platform::FileSystem::Resolution resolution = files.Resolve(path);
  std::error_code error;
  // The link itself is examined, not its target, so a dangling link still counts as something
  // there. With the error code overload a failed lookup does not throw, and failures such as a
  // denied directory give a type other than not_found.
  return resolution.dosError == 0 &&
         std::filesystem::symlink_status(resolution.hostPath, error).type() == std::filesystem::file_type::not_found;
}

std::string LoadDoorLog(const ReporterServices& services, const ReporterConfig& config, DoorTable& table) {
  const std::string path = config.hostDirectory + "hgeardor.log";
  std::optional<platform::File> log = services.files.OpenIfExists(path);
  if (!log) {
    services.console.MarkFatalMessage();
    services.console.WriteLine("ERROR: Cannot access " + path);
    if (auto problem = services.files.DriveProblem(path)) {
      services.console.WriteLine(platform::AsSentence(*problem));
    } else if (NothingAt(services.files, path)) {
      // A new board: hgears creates the log at its first door start.
      services.console.WriteLine("No door has been started on this board yet; the first door start creates it.");
    }
    throw platform::RunEnded{1};
  }
  // The table must already hold the door list here; the returned date is passed on to the plain
  // bulletin only.
  std::string fromDate = CompileDoorLog(*log, table);
  log->Close();
  return fromDate;
}

}  // namespace

void RunReporter(const ReporterServices& services, const std::vector<std::string>& arguments) {
  platform::Console& console = services.console;
  // Checked before the configuration is loaded, so this message appears even when GTPATH is not
  // set.
  if (arguments.empty()) {
    console.MarkFatalMessage();
    console.WriteLine();
    console.WriteLine("HGEARLOG: You must place a bulletin number on the command line!");
    console.WriteLine(" Example: HGEARLOG 100");
    console.WriteLine();
    throw platform::RunEnded{1};
  }
  const std::string& bulletinNumber = arguments.front();

  console.WriteLine("Initializing...");
  const platform::DateTime today = services.clock.Now();

  ReporterConfig config = LoadReporterConfig(services.environment, services.files, console);
  // LoadReporterConfig leaves the date fields alone; they are filled here from one clock reading,
  // before anything is given the configuration.
  config.todayMonth = today.month;
  config.todayDay = std::to_string(today.day);
  config.todayYear = std::to_string(today.year);

  ShowTitleScreen(console, config);

  console.TextColor(config.colourWF);
  console.WriteLine("    Parsing GTDDIR.BBS door information file...");
  DoorTable table;
  LoadDoorList(services, config, table);

  console.WriteLine("    Parsing HGEARDOR.LOG and compiling door information...");
  const std::string fromDate = LoadDoorLog(services, config, table);

  console.WriteLine("    Ranking doors in order of popularity (total minutes used)...");
  RankDoors(table);
  // Counted after ranking, when the doors with the most minutes lead. In door list order, an
  // unused door 1 would end the count at 0.
  const int listedCount = ListedCount(table);

  const std::string plainPath = PlainBulletinPath(config, bulletinNumber);
  console.WriteLine("    Writing ASCII bulletin:  " + plainPath);
  WritePlainBulletin(services.files, plainPath, table, listedCount, fromDate, config);

  const std::string ansiPath = AnsiBulletinPath(config, bulletinNumber);
  console.WriteLine("     Writing ANSI bulletin:  " + ansiPath);
  // Takes the plain bulletin's path as well as its own, so it stays after the call that writes
  // that file.
  WriteAnsiBulletin(services.files, plainPath, ansiPath, table, listedCount, config);

  console.TextColor(config.colourWR);
  console.WriteLine();
  console.WriteLine("    " + std::string(71, kRule));
  console.TextColor(7);
}

}  // namespace hgearlog
