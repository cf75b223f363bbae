/*
 * Measures a door session through a small timer file and logs its end once. StartDoorTimer writes
 * the hour and minute; LogoutDoor reads them back, fixes the lines to log in run.logout and writes
 * them into the same file before AppendHostLog and AppendDoorLog add them to the logs.
 * EndDoorTimer comes last: a logout stopped before it finds its lines again through
 * ReadRecordedLogout, and each log is then searched from the size noted with them.
 */
#include "doorif/doorlog/door_timer.h"

#include <charconv>
#include <climits>
#include <cstdint>

#include "board/board_file_names.h"
#include "board/door_log_record.h"
#include "common/integer_rule.h"
#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/doorlog/append_once.h"
#include "doorif/doorlog/door_log_writer.h"
#include "doorif/run.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"

namespace hgears {

namespace {

constexpr std::size_t kHostLogWidth = 80;

std::string BlankPadded(int value) { return std::string(value < 10 ? " " : "").append(std::to_string(value)); }
std::string ZeroPadded(int value) { return std::string(value < 10 ? "0" : "").append(std::to_string(value)); }

}  // namespace

DoorStart ReadDoorTimer(platform::File& file) {
  platform::LineReader lines(file, 3);
  std::string hourText, minuteText;
  if (lines.Next(hourText)) lines.Next(minuteText);
  return {common::IntegerOf(hourText), common::IntegerOf(minuteText)};
}

std::uint16_t DoorMinutes(DoorStart start, int hour, int minute) {
  // A start at 23:50 and a logout at 0:10 give 1450 - 1430 = 20. A start at 22:30 and a logout at
  // 0:15 give 15 - 1350 = -1335, and the added day makes that 105.
  if (start.hour == 23 && hour == 0) hour = 24;
  long long minutes = (hour * 60LL + minute) - (start.hour * 60LL + start.minute);
  if (minutes < 0) minutes += 24 * 60;
  // A damaged timer file can still give a difference out of range; it is kept
  // as the 16-bit number the log readers expect (at most five digits).
  return static_cast<std::uint16_t>(minutes);
}

std::string DoorMinutesText(std::uint16_t minutes) {
  return minutes == 0 ? std::string("1") : std::to_string(minutes);
}

std::string LogDateText(const platform::DateTime& now) {
  return BlankPadded(now.month) + "-" + ZeroPadded(now.day);
}

std::string LogTimeText(const platform::DateTime& now) {
  return BlankPadded(now.hour == 0 ? 24 : now.hour) + ":" + ZeroPadded(now.minute);
}

std::string BuildHostLogLine(std::string_view dateText, std::string_view timeText,
                             std::int16_t doorNumber, std::string_view doorMinutesText) {
  return std::string(dateText) + " " + std::string(timeText) + "   ; [" +
         std::string(common::kProductName) + "]:  Door #" + std::to_string(doorNumber) + ", " +
         std::string(doorMinutesText) + " min";
}

namespace {

constexpr std::string_view kLogoutMark = "LOGOUT";
// Longer than any line a logout records: the name is at most 255 characters.
constexpr std::size_t kRecordedLineLength = 1024;

// The whole text has to be digits: a sign, a blank, trailing text or a number beyond 64 bits gives
// nullopt, so a damaged size is not taken for a position in a log.
std::optional<std::uint64_t> SizeOf(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The lines of a logout begun now.
LogoutLines NewLogout(Run& run, DoorStart start, std::int16_t doorNumber) {
  // One reading of the clock serves all three lines, so their date, time and minutes agree.
  const platform::DateTime now = run.Clock().Now();
  const std::string dateText = LogDateText(now);
  const std::string timeText = LogTimeText(now);
  LogoutLines lines;
  lines.doorNumber = doorNumber;
  lines.doorMinutesText = DoorMinutesText(DoorMinutes(start, now.hour, now.minute));
  // The name is the caller file's: as a blank, a control byte in it can
  // neither break the sysop's log of the console into two lines nor move the
  // cursor on the screen.
  lines.consoleLine = "    " + common::BlankControls(run.call.callerName) + ": " + dateText + " " + timeText +
                      " - Door #" + std::to_string(doorNumber) + ", " + lines.doorMinutesText + " minutes";
  lines.hostLogLine = BuildHostLogLine(dateText, timeText, doorNumber, lines.doorMinutesText);
  std::string record =
      board::LogoutRecord(now, doorNumber, lines.doorMinutesText, run.call.callerName, run.call.callerMark);
  // Taken off because DoorTimerText and AppendLineOnce each add a line end of their own.
  record.resize(record.size() - 2);  // its CR LF
  lines.doorLogRecord = std::move(record);
  // Both sizes are taken before this logout appends anything. A resumed logout looks only from
  // there on, so an equal line logged earlier is not mistaken for its own.
  lines.hostLogSize = LogSize(run.Files(), HostLogPath(run));
  lines.doorLogSize = LogSize(run.Files(), DoorLogPath(run));
  return lines;
}

}  // namespace

std::string DoorTimerText(DoorStart start, const LogoutLines* logout) {
  std::string text = std::to_string(start.hour) + "\r\n" + std::to_string(start.minute) + "\r\n";
  if (logout == nullptr) return text;
  text += std::string(kLogoutMark) + " " + std::to_string(logout->doorNumber) + " " + logout->doorMinutesText +
          " " + std::to_string(logout->hostLogSize) + " " + std::to_string(logout->doorLogSize) + "\r\n";
  // ReadRecordedLogout takes these back by position, as the fourth to sixth lines of the file, so
  // the order has to match there.
  for (const std::string* line : {&logout->consoleLine, &logout->hostLogLine, &logout->doorLogRecord}) {
    text += *line;
    text += "\r\n";
  }
  return text;
}

std::optional<LogoutLines> ReadRecordedLogout(platform::File& file) {
  // ReadDoorTimer may already have read from this file, and the record is counted from its first
  // line.
  file.Seek(0);
  platform::LineReader reader(file, kRecordedLineLength);
  std::string lines[6];
  for (std::string& line : lines) {
    // A timer that holds only a start runs out after two lines and gives nullopt here. A line that
    // reaches the limit may have been cut, so it is refused rather than logged short.
    if (!reader.Next(line) || line.size() >= kRecordedLineLength) return std::nullopt;
  }
  // Five words, each after a single blank.
  std::string_view head = lines[2];
  std::string_view words[5];
  std::size_t count = 0;
  for (; count < 5 && !head.empty(); ++count) {
    const std::size_t end = std::min(head.find(' '), head.size());
    words[count] = head.substr(0, end);
    head.remove_prefix(std::min(end + 1, head.size()));
  }
  // "LOGOUT 3 12 5000 8000" leaves count at 5 and head empty; a sixth word would leave head
  // filled. A single blank after the fifth word is removed along with it, hence the look at the
  // last character.
  const bool fiveWords = count == 5 && head.empty() && lines[2].back() != ' ';
  const std::optional<std::int32_t> door = common::ParseInteger(words[1]);
  const std::optional<std::uint64_t> hostLogSize = SizeOf(words[3]);
  const std::optional<std::uint64_t> doorLogSize = SizeOf(words[4]);
  // Only the form DoorTimerText writes is accepted: "03" fails because it differs from the text of
  // 3, and two blanks in a row make an empty word, which fails as well. An empty door log record
  // is refused because AppendDoorLog would take it as none fixed and build another.
  if (!fiveWords || words[0] != kLogoutMark || !door || *door < INT16_MIN || *door > INT16_MAX ||
      words[1] != std::to_string(*door) || words[2].empty() || !SizeOf(words[2]) || !hostLogSize ||
      !doorLogSize || lines[5].empty()) {
    return std::nullopt;
  }
  LogoutLines logout;
  logout.doorNumber = static_cast<std::int16_t>(*door);
  logout.doorMinutesText = std::string(words[2]);
  logout.hostLogSize = *hostLogSize;
  logout.doorLogSize = *doorLogSize;
  logout.consoleLine = std::move(lines[3]);
  logout.hostLogLine = std::move(lines[4]);
  logout.doorLogRecord = std::move(lines[5]);
  return logout;
}

void StartDoorTimer(Run& run) {
  const platform::DateTime now = run.Clock().Now();
  run.Files().WriteNewFile(run.host.hostDirectory + std::string(board::file_name::kDoorTimer),
                           DoorTimerText({now.hour, now.minute}));
}

std::optional<LogoutLines> StoppedLogout(Run& run) {
  int error = 0;
  std::optional<platform::File> file =
      run.Files().TryOpen(run.host.hostDirectory + std::string(board::file_name::kDoorTimer),
                          platform::OpenMode::kRead, &error);
  if (!file) return std::nullopt;
  std::optional<LogoutLines> recorded = ReadRecordedLogout(*file);
  file->Close();
  return recorded;
}

std::string LogoutDoor(Run& run, std::int16_t doorNumber) {
  auto& console = run.Console();
  const std::string timerPath = run.host.hostDirectory + std::string(board::file_name::kDoorTimer);
  int error = 0;
  std::optional<platform::File> file =
      run.Files().TryOpen(timerPath, platform::OpenMode::kRead, &error);
  if (!file) {
    console.WriteLine();
    console.StartLineBelowScreen();  // not over the rule of row 19
    console.MarkFatalMessage();
    console.WriteLine("    Unable to find " + timerPath + "; unable to log out door " +
                      std::to_string(doorNumber));
    if (auto problem = run.Files().DriveProblem(timerPath)) console.WriteLine(platform::AsSentence(*problem));
    throw platform::RunEnded{1};
  }
  const DoorStart start = ReadDoorTimer(*file);
  // Both reads use the one open file, which is closed before a new text replaces it below.
  std::optional<LogoutLines> recorded = ReadRecordedLogout(*file);
  file->Close();

  // A record left by another door's logout is not taken up: new lines are made from the same start
  // time and replace it in the timer file.
  if (recorded && recorded->doorNumber == doorNumber) {
    run.logout = std::move(*recorded);
    // Makes AppendHostLog and AppendDoorLog pass on the noted sizes, so that they search before
    // they append.
    run.logout.resumed = true;
  } else {
    // Before anything is logged: a logout that cannot note what it is
    // about to log stops here, with nothing logged and the start kept.
    run.logout = NewLogout(run, start, doorNumber);
    run.Files().WriteNewFile(timerPath, DoorTimerText(start, &run.logout));
  }
  run.doorMinutesText = run.logout.doorMinutesText;

  console.WriteLine();
  console.TextColor(run.host.colourHF);
  console.WriteLine(run.logout.consoleLine);
  if (run.logout.resumed) {
    console.WriteLine("    An earlier logout of door #" + std::to_string(doorNumber) +
                      " stopped: only its missing lines are logged.");
  }
  return run.logout.hostLogLine;
}

// Deleting the file before both logs are written would lose the recorded lines, and a logout run
// again would then end in LogoutDoor for want of a timer.
void EndDoorTimer(Run& run) { run.Files().Delete(run.host.hostDirectory + std::string(board::file_name::kDoorTimer)); }

bool DoorTimerKept(const Run& run) {
  return run.services.files.FileExists(run.host.hostDirectory + std::string(board::file_name::kDoorTimer));
}

// NewLogout measures the log and AppendHostLog appends to it through this one path, so the noted
// size belongs to the file that is searched.
std::string HostLogPath(const Run& run) {
  const std::string& directory = run.host.hostLogDirectory.empty() ? run.host.hostDirectory
                                                                   : run.host.hostLogDirectory;
  return directory + std::string(board::file_name::kHostLog);
}

void AppendHostLog(Run& run, std::string_view hostLogLine) {
  // Cut before the search, not after: the timer file keeps the full line, but the log holds at
  // most 80 characters of it, and a longer text would not be found there as a whole line.
  AppendLineOnce(run.Files(), HostLogPath(run), common::Left(hostLogLine, kHostLogWidth),
                 run.logout.resumed ? std::optional(run.logout.hostLogSize) : std::nullopt);
}

}  // namespace hgears
