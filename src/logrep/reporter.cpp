/*
 * Runs a whole report, from the command line to the written bulletins and, when asked for, the web
 * page and JSON figures. One DoorTable passes through the steps: the door list fills it, the door
 * logs add minutes and uses, the ranking reorders it, and the writers take it from there. That
 * order matters, since the logs' totals go by door number and the ranking needs them. Errors found
 * here write their message to the console and end the run by throwing RunEnded with 1.
 */
#include "logrep/reporter.h"

#include <algorithm>
#include <optional>

#include "board/board_file_names.h"
#include "logrep/bulletins.h"
#include "logrep/door_list.h"
#include "logrep/door_log_compiler.h"
#include "logrep/door_table.h"
#include "logrep/log_source.h"
#include "logrep/merged_logs.h"
#include "logrep/month_names.h"
#include "logrep/ranking.h"
#include "logrep/report_options.h"
#include "logrep/reporter_config.h"
#include "logrep/session_log.h"
#include "logrep/title_screen.h"
#include "logrep/usage_json.h"
#include "logrep/usage_page.h"
#include "logrep/usage_report.h"
#include "platform/host/file_facts.h"
#include "platform/host/run_ended.h"

namespace hgearlog {
namespace {

// The horizontal line character of code page 437.
constexpr char kRule = '\xC4';

// The door list from the host directory, else from the BB directory.
void LoadDoorList(const ReporterServices& services, const ReporterConfig& config, DoorTable& table) {
  platform::Console& console = services.console;
  // The file name is appended as it is, so both directories must end in their separator.
  std::string path = config.hostDirectory + std::string(board::file_name::kDoorList);
  std::optional<platform::File> file = services.files.OpenIfExists(path);
  if (!file) {
    path = config.altDirectory + std::string(board::file_name::kDoorList);
    file = services.files.OpenIfExists(path);
    if (!file) {
      console.MarkFatalMessage();
      console.WriteLine("ERROR:  Cannot access GTDDIR.BBS in either of these directories:");
      console.WriteLine("           " + config.hostDirectory);
      console.WriteLine("           " + config.altDirectory);
      // By now the path is the one in the second directory, so only that one is asked about a
      // drive problem.
      if (auto problem = services.files.DriveProblem(path)) console.WriteLine(platform::AsSentence(*problem));
      throw platform::RunEnded{1};
    }
  }
  const long long ignored = ReadDoorList(*file, table);
  file->Close();
  // Too many lines are only worth a notice; the run goes on with the first kMaxDoors doors.
  if (ignored > 0) {
    console.WriteLine("    GTDDIR.BBS holds more than " + std::to_string(kMaxDoors) + " doors: " +
                      std::to_string(ignored) + (ignored == 1 ? " line" : " lines") +
                      " after line " + std::to_string(kMaxDoors) + " ignored.");
  }
}

// Whether no file of any kind has the name (rather than one that cannot be
// read as the log).
bool NothingAt(const platform::FileSystem& files, const std::string& path) {
  // A path that does not resolve gives false, so it is not mistaken for a log still to be created.
  const platform::FileSystem::Resolution resolution = files.Resolve(path);
  return resolution.dosError == 0 && platform::FactsOf(resolution.hostPath).kind == platform::FileKind::kNothing;
}

// Never returns. A drive problem is named before anything else; the hint about a new board comes
// only when the drive has none and nothing lies at the path. A file that is there but did not open
// gets the first line alone.
[[noreturn]] void CannotAccessLog(const ReporterServices& services, const std::string& path) {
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

platform::File OpenDoorLog(const ReporterServices& services, const std::string& path) {
  std::optional<platform::File> log = services.files.OpenIfExists(path);
  if (!log) CannotAccessLog(services, path);
  // Moved out of the optional, so that the caller becomes the owner of the open file.
  return std::move(*log);
}

// The directory part of a path text, separator included; empty for a bare name.
std::string DirectoryOf(const std::string& path) {
  // "C:\LOGS\A.LOG" gives "C:\LOGS\", "C:A.LOG" gives "C:", and "A.LOG" gives an empty text, so a
  // file name can be appended to each result directly.
  const std::size_t at = path.find_last_of("\\/:");
  return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

// What the door logs give: the table's minutes and uses, the start date, and
// for the page and the JSON the rest of the figures.
struct CompiledLogs {
  std::string fromDate;
  // Set when the logs hold no line or, in the quick reading, when no start date came back. Merged
  // logs with lines but no logout record leave it false.
  bool noRecord = false;
  // Stays at zero after the quick reading of a single log, which is taken only when neither page
  // nor JSON will ask for it.
  LogFigures figures;
};

// Fills the table in one of two ways. A single plain log with no details wanted goes straight into
// it through CompileDoorLog. Several logs, a compressed one or a detailed run are gathered in
// LogFigures first and put into the table at the end.
CompiledLogs LoadDoorLogs(const ReporterServices& services, const std::vector<std::string>& paths,
                          bool detailed, DoorTable& table) {
  CompiledLogs compiled;
  if (paths.size() == 1 && !detailed) {
    // One log and the bulletins alone: the quick reading of the totals.
    platform::File log = OpenDoorLog(services, paths.front());
    std::uint8_t head[2] = {0, 0};
    // 1F 8B are the first two bytes of a gzip file. A log shorter than two bytes counts as plain.
    const bool compressed = log.ReadAt(head, 2, 0) == 2 && head[0] == 0x1F && head[1] == 0x8B;
    if (!compressed) {
      compiled.fromDate = CompileDoorLog(log, table);
      log.Close();
      compiled.noRecord = compiled.fromDate.empty();
      return compiled;
    }
    // A compressed log is opened afresh below, as one of the sources.
    log.Close();
  }
  // Every log is opened before any is read, so a missing one stops the run
  // before the work.
  std::vector<LogSource> sources;
  for (const std::string& path : paths) sources.emplace_back(OpenDoorLog(services, path));
  try {
    // The bulletins alone need no days: the totals at the quick reading's speed.
    compiled.figures = detailed ? ReadDoorLogFigures(sources) : ReadDoorLogTotals(sources);
  } catch (const DamagedLog& damaged) {
    services.console.MarkFatalMessage();
    services.console.WriteLine("ERROR: Cannot read " + damaged.path + ": " + damaged.what() + ".");
    throw platform::RunEnded{1};
  }
  for (LogSource& source : sources) source.Close();
  // Reached only when every log was read without damage, so the table takes no part of a failed
  // reading.
  PutIntoTable(compiled.figures, table);
  compiled.fromDate = compiled.figures.fromDate;
  compiled.noRecord = compiled.figures.lineCount == 0;
  // In the merge, a line that three logs each hold once counts once and adds 2 here.
  if (compiled.figures.repeated > 0) {
    services.console.WriteLine("    " + std::to_string(compiled.figures.repeated) +
                               (compiled.figures.repeated == 1 ? " record" : " records") +
                               " found in more than one log, counted once.");
  }
  return compiled;
}

// The session logs beside the door logs, each directory once.
SessionLogFigures LoadSessionLogs(const ReporterServices& services, const std::vector<std::string>& logPaths,
                                  const std::string& fromDate) {
  SessionLogFigures figures;
  std::vector<std::string> directories;
  for (const std::string& path : logPaths) {
    const std::string directory = DirectoryOf(path);
    // "D:\A.LOG" and "D:\B.LOG" share one session log. Reading it for each of them would put its
    // sessions into the same figures twice.
    if (std::find(directories.begin(), directories.end(), directory) != directories.end()) continue;
    directories.push_back(directory);
    std::optional<platform::File> file =
        services.files.OpenIfExists(directory + std::string(board::file_name::kSessionLog));
    // A directory without a session log is no error; it adds nothing.
    if (!file) continue;
    ReadSessionLog(*file, fromDate, figures);
    file->Close();
  }
  if (figures.skipped > 0) {
    services.console.WriteLine("    Session log: " + std::to_string(figures.skipped) +
                               (figures.skipped == 1 ? " line" : " lines") + " skipped, no session record.");
  }
  return figures;
}

}  // namespace

void RunReporter(const ReporterServices& services, const std::vector<std::string>& arguments) {
  platform::Console& console = services.console;
  const ReportOptions options = ParseReportOptions(arguments);
  // Checked before the configuration is loaded, so an unusable command line ends the run with
  // nothing written.
  if (!options.problem.empty()) {
    console.MarkFatalMessage();
    console.WriteLine("HGEARLOG: " + options.problem + ". See hgearlog --help.");
    throw platform::RunEnded{1};
  }
  if (!options.bulletinNumber) {
    console.MarkFatalMessage();
    console.WriteLine();
    console.WriteLine("HGEARLOG: You must place a bulletin number on the command line!");
    console.WriteLine(" Example: HGEARLOG 100");
    console.WriteLine();
    throw platform::RunEnded{1};
  }
  const std::string& bulletinNumber = *options.bulletinNumber;
  // Either output needs the days and the session logs; the bulletins do without both.
  const bool detailed = !options.htmlPath.empty() || !options.jsonPath.empty();

  console.WriteLine("Initializing...");
  // The clock is read once and every use of today's date comes from this value, so a run across
  // midnight still carries one date.
  const platform::DateTime today = services.clock.Now();

  ReporterConfig config = LoadReporterConfig(services.environment, services.files, console);
  config.todayMonth = today.month;
  config.todayDay = std::to_string(today.day);
  config.todayYear = std::to_string(today.year);
  const std::string todayText =
      std::string(MonthName(config.todayMonth)) + " " + config.todayDay + ", " + config.todayYear;

  ShowTitleScreen(console, config);

  console.TextColor(config.colourWF);
  console.WriteLine("    Parsing GTDDIR.BBS door information file...");
  DoorTable table;
  LoadDoorList(services, config, table);
  for (int door = 1; door <= kMaxDoors; ++door) table[door].doorNumber = door;

  console.WriteLine("    Parsing HGEARDOR.LOG and compiling door information...");
  // Logs named by --log replace the host's own door log; they are not added to it.
  const std::vector<std::string> logPaths =
      options.logs.empty()
          ? std::vector<std::string>{config.hostDirectory + std::string(board::file_name::kDoorLog)}
          : options.logs;
  CompiledLogs compiled = LoadDoorLogs(services, logPaths, detailed, table);
  // A log without a record still gives a period that reads: the day of the run.
  const std::string fromDate = compiled.noRecord ? todayText : compiled.fromDate;

  console.WriteLine("    Ranking doors in order of popularity (total minutes used)...");
  RankDoors(table);
  // Needs the ranked table: the count stops at the first entry with neither minutes nor uses, so
  // an unused door 1 would give 0 before the ranking.
  const int listedCount = ListedCount(table);

  const std::string plainPath = PlainBulletinPath(config, bulletinNumber);
  console.WriteLine("    Writing ASCII bulletin:  " + plainPath);
  // The plain bulletin is written first because the ANSI writer below is handed its path.
  WritePlainBulletin(services.files, plainPath, table, listedCount, fromDate, config, compiled.noRecord);

  const std::string ansiPath = AnsiBulletinPath(config, bulletinNumber);
  console.WriteLine("     Writing ANSI bulletin:  " + ansiPath);
  WriteAnsiBulletin(services.files, plainPath, ansiPath, table, listedCount, config, compiled.noRecord);

  if (detailed) {
    const CalendarDate todayDate{today.year, today.month, today.day};
    // When the merged log's first line carries no real date, the three numbers are 0, and the
    // session logs are then read with an empty start date.
    const CalendarDate from = compiled.noRecord
                                  ? todayDate
                                  : CalendarDate{compiled.figures.fromYear, compiled.figures.fromMonth,
                                                 compiled.figures.fromDay};
    SessionLogFigures sessions = LoadSessionLogs(services, logPaths, from.Known() ? IsoDate(from) : "");
    // Page and JSON are both made from this one report, so their figures agree.
    const UsageReport report = BuildUsageReport(table, listedCount, compiled.figures, fromDate, todayDate,
                                                todayText, std::move(sessions));
    if (!options.htmlPath.empty()) {
      console.WriteLine("          Writing web page:  " + options.htmlPath);
      services.files.WriteNewFile(options.htmlPath, UsagePage(report));
    }
    if (!options.jsonPath.empty()) {
      console.WriteLine("      Writing JSON figures:  " + options.jsonPath);
      services.files.WriteNewFile(options.jsonPath, UsageJson(report));
    }
  }

  console.TextColor(config.colourWR);
  console.WriteLine();
  console.WriteLine("    " + std::string(71, kRule));
  console.TextColor(7);
}

}  // namespace hgearlog
