/*
 * Lays out a host directory and a door directory in a temporary tree and runs the built programs
 * against them. The constructor writes a working set of defaults, which a test then changes
 * through the Write functions or the public fields. HgearsRun copies those fields into a
 * ProgramRun when it is called, so a field changed later does not reach that run. Hgears runs it
 * at once; AsUser rewraps a run that has not started yet.
 */
#include "door_cycle_support.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace door_cycle {

Board::Board() {
  std::filesystem::create_directories(dir.Path() / "GT");
  std::filesystem::create_directories(dir.Path() / "DOORS" / "GAME");
  // Both paths end in a slash because file names are appended to them directly.
  hostDir = dir / "GT/";
  doorDir = dir / "DOORS/GAME/";
  com2 = dir / "no-modem";
  WriteGtCnf();
  WriteCaller({});
  WriteSettings(hgears::DefaultSettings());
}

void Board::WriteSettings(const hgears::SysopSettings& settings) const {
  // The record is binary, so its size goes with it and a zero byte does not cut the string short.
  const auto record = hgears::EncodeSettings(settings);
  testing_support::WriteFile(hostDir + "hgears.cnf",
                             std::string(reinterpret_cast<const char*>(record.data()), record.size()));
}

void Board::WriteUsers(const std::vector<hgears::UserRecord>& users, const std::string& directory) const {
  board::WriteUserBase(directory.empty() ? hostDir : directory, users);
}

// The list starts from the standard entries on each call, so extras given to an earlier call are
// not carried over.
void Board::WriteGtCnf(std::vector<std::pair<std::string, std::string>> extra) const {
  auto entries = board::StandardGtCnf();
  entries.insert(entries.end(), extra.begin(), extra.end());
  board::WriteGtCnf(hostDir, entries);
}

testing_support::ProgramResult Board::Hgears(std::vector<std::string> parameters,
                                             const std::string& when) const {
  return testing_support::RunProgram(HgearsRun(std::move(parameters), when));
}

testing_support::ProgramRun Board::HgearsRun(std::vector<std::string> parameters,
                                             const std::string& when) const {
  testing_support::ProgramRun run;
  run.command = {testing_support::HgearsBinary()};
  run.command.insert(run.command.end(), parameters.begin(), parameters.end());
  std::string gtpath = hostDir;
  gtpath.pop_back();
  run.env = {{"GTPATH", gtpath}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "dumb"},
             {"HGEARS_COM2", com2}};
  // Applied last, so a test's own value wins over the defaults above, HGEARS_COM2 included.
  for (const auto& [name, value] : env) run.env[name] = value;
  run.workingDirectory = dir.Path().string();
  run.fileSizeLimit = fileSizeLimit;
  run.separateErrors = separateErrors;
  run.fakeTime = when;
  return run;
}

testing_support::ProgramRun AsUser(testing_support::ProgramRun run, unsigned uid, unsigned group) {
  // A clock faketime shares as root is closed to the program.
  if (!run.fakeTime.empty()) {
    const std::vector<std::string> faketime = testing_support::FaketimeCommand(run.fakeTime);
    run.command.insert(run.command.begin(), faketime.begin(), faketime.end());
    // Cleared because faketime is now part of the command and must not be applied a second time.
    run.fakeTime.clear();
  }
  const std::string id = std::to_string(uid);
  // Put in front last, so setpriv is outermost: it changes the user, then starts faketime, which
  // starts the program.
  run.command.insert(run.command.begin(),
                     {"setpriv", "--reuid=" + id, "--regid=" + id, "--groups=" + std::to_string(group), "--"});
  return run;
}

std::string DoorBulletin(const Board& board, const std::string& when) {
  std::filesystem::create_directories(board.dir.Path() / "BULL");
  board.WriteGtCnf({{"DD", "C:\\BULL"}});
  board::WriteDoorList(board.hostDir, {"GAME [Game] C:\\DOORS\\GAME"});
  testing_support::ProgramRun report;
  report.command = {testing_support::HgearlogBinary(), "100"};
  report.env = {{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", board.dir.Path().string()}, {"TERM", "dumb"}};
  report.workingDirectory = board.dir.Path().string();
  report.fakeTime = when;
  const testing_support::ProgramResult result = testing_support::RunProgram(report);
  // A failed run is returned as text, so a comparison with the expected bulletin fails and shows
  // the reason.
  if (result.exitCode != 0) return "hgearlog ended with " + std::to_string(result.exitCode) + ": " + result.output;
  return testing_support::ReadFile(board.dir / "BULL/100");
}

// Splits at CR LF only. "a\r\n\r\nb" gives "a", "" and "b"; a final CR LF adds no empty line, and
// empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace door_cycle
