/*
 * Turns the bytes of one host file into a FileReport, with the reader chosen by the file's name
 * alone. Text files are cut into lines or words and each becomes a row through TextRow, while
 * fixed-size files are read by offset or handed to DecodeRecords. The door timer and GT.CNF go
 * through a memory file first, because the programs' own readers for them take a platform::File.
 * The report functions share no state: each fills a fresh report from the bytes it is given. What
 * is wrong with one line or record goes on its row, what concerns the whole file on the report.
 */
#include "doorif/inspect/host_file_decoder.h"

#include <array>
#include <cstdint>

#include "board/board_file_names.h"
#include "board/door_log_record.h"
#include "board/gtuser_bbs.h"
#include "board/settings_layout.h"
#include "board/user_ctl_layout.h"
#include "board/user_record_codec.h"
#include "common/gt_cnf_reader.h"
#include "common/integer_rule.h"
#include "common/text_rules.h"
#include "common/words.h"
#include "doorif/caller/user_base.h"
#include "doorif/doorlog/door_timer.h"
#include "doorif/inspect/record_decoder.h"
#include "doorif/inspect/shown_text.h"
#include "platform/host/file_system.h"
#include "platform/host/host_names.h"
#include "platform/host/memory_file.h"

namespace hgears::inspect {

namespace {

using platform::host::SameIgnoringCase;

using board::file_name::kCallerFile;
using board::file_name::kDoorList;
using board::file_name::kDoorLog;
using board::file_name::kDoorTimer;
using board::file_name::kGtCnf;
using board::file_name::kNameIndex;
using board::file_name::kSettings;
using board::file_name::kUserBase;

// The word DoorTimerReport looks for at the head of the third line, to tell a logout's lines cut
// short from other text there.
constexpr std::string_view kLogoutMark = "LOGOUT";

// The memory file for the programs' reader of the report's file; without
// one, the report says why it was not read.
std::optional<platform::File> ReaderFile(FileReport& report, std::string_view bytes, const char* name) {
  std::optional<platform::File> file = platform::MemoryFile(bytes, name);
  // The reason is already in the report here, so on nullopt a caller has only to return the report
  // as it stands.
  if (!file) report.error = "cannot be read here: the system gives no memory file for the programs' reader";
  return file;
}

// The text is a view into the file's bytes, so a Line must not outlive them.
struct Line {
  std::string_view text;
  // False only for a last line that the file ends within; DoorLogReport takes such a record for a
  // cut one.
  bool ended = true;  // by a line end
};

// Lines ended by CR LF or LF, as the programs read them; the last without an end counts.
std::vector<Line> LinesOf(std::string_view bytes) {
  std::vector<Line> lines;
  // "A\r\nB" gives "A", ended, and "B", not ended. "A\r\n" gives one line and no empty second one,
  // because the loop stops once no bytes are left; an empty file gives no lines.
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view text = bytes.substr(0, end);
    const bool ended = end != std::string_view::npos;
    // One CR goes, and only right before an LF. A CR at the end of a last line without LF stays in
    // the text.
    if (ended && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    lines.push_back({text, ended});
    bytes = ended ? bytes.substr(end + 1) : std::string_view();
  }
  return lines;
}

FieldRow TextRow(std::size_t line, std::string name, std::string_view text) {
  FieldRow row;
  row.at.line = line;
  row.name = std::move(name);
  // The Meaning is a default one, since these lines have no layout field to take one from.
  row.value = DecodeText(text, layout::Meaning{});
  return row;
}

// USER.CTL: a row a record, its name and the fields a door start takes from it.
FileReport UserBaseReport(std::string_view bytes) {
  FileReport report;
  report.format = "USER.CTL, the user base (176-byte records)";
  // Rounds down, so only whole records are decoded: 400 bytes give 2 records, and the 48 bytes
  // left over are reported after the loop.
  const std::size_t records = bytes.size() / kUserRecordSize;
  for (std::size_t n = 0; n < records; ++n) {
    const auto* record = reinterpret_cast<const std::uint8_t*>(bytes.data() + n * kUserRecordSize);
    const UserRecord user = DecodeUserRecord(record);
    FieldRow row;
    row.at.offset = n * kUserRecordSize;
    row.at.width = kUserRecordSize;
    row.name = "record " + std::to_string(n + 1);
    const std::string name = common::TrimNuls(user.name);
    row.value = DecodeText(name, layout::Meaning{});
    // Replaces only the shown text with a line about the whole record; whatever else DecodeText
    // put in the value for the name stays.
    row.value.shown = Quoted(name) + ", " + Quoted(common::TrimNuls(user.city)) + ", last on " +
                      Escaped(LastOnDate(user.lastCallDate)) + ", " + std::to_string(user.timesOn) + " calls";
    // The search also fails on an empty name, so a record of NULs gets the note just as one of
    // blanks does.
    if (name.find_first_not_of(' ') == std::string::npos) row.value.findings.push_back(Note("holds no name"));
    report.rows.push_back(std::move(row));
  }
  if (bytes.size() % kUserRecordSize != 0) {
    report.findings.push_back("ends in a piece of a record (" + std::to_string(bytes.size() % kUserRecordSize) +
                              " bytes past record " + std::to_string(records) + "), which no lookup reads");
  }
  // An empty file gets this finding alone. One of 100 bytes gets the one above too, as 100 bytes
  // past record 0.
  if (records == 0) report.findings.push_back("holds no record: no caller can be found in it");
  return report;
}

FileReport SettingsReport(std::string_view bytes) {
  FileReport report;
  report.format = "hgears.cnf, the settings (one 330-byte record)";
  DecodeRecords(report, SettingsLayout(), 1, bytes);
  if (bytes.size() < kSettingsRecordSize) {
    // Not read as it is: the next run keeps it and starts anew.
    report.findings = {Note("is shorter than its record: the next run keeps it as hgears.cnf.bak and makes a new one "
                            "with the defaults")};
  }
  return report;
}

FileReport NameIndexReport(std::string_view bytes) {
  FileReport report;
  report.format = "hgears.ndx, the name index (one 4-byte record)";
  FieldRow row;
  row.at.width = 4;
  row.name = "record of the last caller found";
  // Two cases to keep apart: a value of 0 or less is a sound index that names no record, while
  // nullopt means the bytes cannot be used and leaves the row missing.
  if (const auto value = NameIndexValue(bytes)) {
    row.value.number = *value;
    row.value.shown = *value <= 0 ? std::to_string(*value) + " (none: the lookup scans USER.CTL)" : std::to_string(*value);
  } else {
    row.missing = true;
    report.findings.push_back(Note("is damaged or of the wrong size (" + std::to_string(bytes.size()) +
                                   " bytes): the next door start scans USER.CTL and makes it anew"));
  }
  report.rows.push_back(std::move(row));
  return report;
}

// GTUSER.BBS: the ten words of its first line, as the door start takes them.
FileReport CallerFileReport(std::string_view bytes) {
  // The labels count from 0 and the words from 1, so words[2], the first name, is labelled by
  // kWords[1]. There must be a label for each of the kCallerWords words.
  static constexpr std::array<const char*, 10> kWords = {
      "log mark (its first character)", "first name", "last name (\";\" for none)", "(not read)",
      "baud rate (caller,port)",        "graphics",   "(not read)",                 "time limit (minutes)",
      "minutes to the next event",      "logon time"};
  FileReport report;
  report.format = "GTUSER.BBS, the caller file (its first line)";
  const std::vector<Line> lines = LinesOf(bytes);
  // An empty file is read as an empty line, so the rows still come out. Text past
  // kCallerLineLength is cut off before the words are parted.
  const std::string_view line =
      lines.empty() ? std::string_view() : lines.front().text.substr(0, board::kCallerLineLength);
  const board::CallerWords words = board::CallerWordsOf(line);
  for (int n = 1; n <= board::kCallerWords; ++n) {
    const auto i = static_cast<std::size_t>(n);
    report.rows.push_back(TextRow(1, kWords[i - 1], words[i]));
  }
  // A joined pair also moves the words after it up one place: with "JOHN\tDOE" as word 2, the word
  // that follows is taken for the last name.
  if (line.find('\t') != std::string_view::npos) {
    report.findings.push_back("has tabs in its first line: only blanks part its words, so a tab joins the words "
                              "around it (a name \"JOHN\\tDOE\" is one word)");
  }
  // Word 3 is empty when the line has fewer than three words. A lone ";" is not empty and so
  // passes.
  if (common::ExtractWord(line, 3).empty()) {
    report.findings.push_back("has no last name, not even the \";\" that stands for none: the caller's name is \"" +
                              Escaped(common::ExtractWord(line, 2)) + " \" with a blank after it");
  }
  return report;
}

// hgeardor.tim: the door start's hour and minute as a logout reads them,
// then the lines of a logout stopped half-way.
FileReport DoorTimerReport(std::string_view bytes) {
  FileReport report;
  report.format = "hgeardor.tim, the door timer";
  std::optional<platform::File> file = ReaderFile(report, bytes, kDoorTimer.data());
  if (!file) return report;
  // Both readers work on the one open file, the start first, as its two lines come before the
  // logout's.
  const DoorStart start = ReadDoorTimer(*file);
  const std::optional<LogoutLines> logout = ReadRecordedLogout(*file);
  const std::vector<Line> lines = LinesOf(bytes);
  static constexpr std::array<const char*, 6> kNames = {"start hour", "start minute",
                                                        "logout: door, minutes, log sizes",
                                                        "its console line", "its GT.LOG line", "its door log record"};
  // Stops at the end of the lines or of the names, whichever is first: a file of two lines gives
  // two rows and none marked missing.
  for (std::size_t i = 0; i < lines.size() && i < kNames.size(); ++i) {
    FieldRow row = TextRow(i + 1, kNames[i], lines[i].text);
    // The row shows the line's own text, but its number is what the programs' reader made of it,
    // so the two can be compared.
    if (i < 2) row.value.number = i == 0 ? start.hour : start.minute;
    report.rows.push_back(std::move(row));
  }
  report.summary.push_back("A door started at " + std::to_string(start.hour) + ":" + (start.minute < 10 ? "0" : "") +
                           std::to_string(start.minute) + ", as a logout reads it.");
  // Three outcomes: a logout that reads back whole is a note, since it will be finished later;
  // lines that start as one but do not read back are a fault; with neither, nothing is said.
  if (logout) {
    report.findings.push_back(Note("holds the lines of a logout of door " + std::to_string(logout->doorNumber) +
                                   " stopped half-way (" + logout->doorMinutesText +
                                   " minutes): /OUT:n run again, or the next door start, finishes it and logs each "
                                   "line once"));
  } else if (lines.size() > 2 && common::ExtractWord(lines[2].text, 1) == kLogoutMark) {
    report.findings.push_back("holds a logout's lines cut short: a logout reads only the start and logs anew");
  }
  return report;
}

// GT.CNF: a row a line, its key and value as the programs take them.
FileReport GtCnfReport(std::string_view bytes) {
  FileReport report;
  report.format = "GT.CNF, the host's configuration (a key and a value a line)";
  std::optional<platform::File> file = ReaderFile(report, bytes, kGtCnf.data());
  if (!file) return report;
  std::vector<std::string> keys;
  // The callback fills report.rows and keys side by side, so keys[i] is the unescaped key of
  // rows[i]. Keys are compared in that raw form, not as shown.
  common::ReadGtCnf(*file, [&](std::string_view key, std::string_view value) {
    // The key is the file's bytes too: shown as a value is, never raw.
    FieldRow row = TextRow(report.rows.size() + 1, Escaped(key), value);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // The note goes on the earlier row, the one whose value is overridden. Lines with an empty
      // key are not counted as repeats of each other.
      if (keys[i] == key && !key.empty()) {
        report.rows[i].value.findings.push_back(
            Note("is given again on line " + std::to_string(report.rows.size() + 1) + ", which wins"));
      }
    }
    // Must come after the loop: the new row is not in report.rows yet, so a key added sooner would
    // match itself and index past the last row.
    keys.emplace_back(key);
    report.rows.push_back(std::move(row));
  });
  return report;
}

// GTDDIR.BBS: a door a line, its number the line's.
FileReport DoorListReport(std::string_view bytes) {
  constexpr std::size_t kMostDoors = 999;
  FileReport report;
  report.format = "GTDDIR.BBS, the door list (a door a line)";
  const std::vector<Line> lines = LinesOf(bytes);
  // The door number is the line number, so an empty line still uses up a number and the doors
  // after it keep theirs.
  for (std::size_t i = 0; i < lines.size() && i < kMostDoors; ++i) {
    report.rows.push_back(TextRow(i + 1, "door " + std::to_string(i + 1), lines[i].text));
  }
  // Lines past the limit get no rows, only a count: 1002 lines give 999 rows and a finding about
  // 3.
  if (lines.size() > kMostDoors) {
    report.findings.push_back(std::to_string(lines.size() - kMostDoors) + " lines after the 999th are no doors");
  }
  return report;
}

// hgeardor.log: a row a record; a record that is no door start or logout,
// or is cut short, is torn.
FileReport DoorLogReport(std::string_view bytes) {
  FileReport report;
  report.format = "hgeardor.log, the door log (a record a line)";
  const std::vector<Line> lines = LinesOf(bytes);
  std::size_t torn = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    FieldRow row = TextRow(i + 1, "record " + std::to_string(i + 1), lines[i].text);
    namespace word = board::door_log_word;
    // A door start carries kDoorStartKind in both its kind and its minutes word; with it in only
    // one of them, the record is checked as a logout.
    const bool start = common::ExtractWord(lines[i].text, word::kKind) == board::kDoorStartKind &&
                       common::ExtractWord(lines[i].text, word::kMinutes) == board::kDoorStartKind;
    bool numbers = true;
    // A logout must have numbers from kKind through kSecond. A door start is checked only from
    // kMonth on, as its kind word is already matched above. A word that is absent fails the check
    // too.
    for (int n = start ? word::kMonth : word::kKind; n <= word::kSecond; ++n)
      numbers = numbers && common::ParseInteger(common::ExtractWord(lines[i].text, n));
    // The line end counts as well: a last line with all its words but no LF is still torn, because
    // its closing text may have been cut.
    const bool whole = numbers && common::CountWords(lines[i].text) >= word::kName && lines[i].ended;
    if (!whole) {
      ++torn;
      row.value.findings.push_back(lines[i].ended ? "is torn: neither a door start nor a logout record; the bulletins "
                                                    "count no session from it"
                                                  : "is torn: the log ends within it");
    }
    row.name = start ? "door start" : "logout";
    report.rows.push_back(std::move(row));
  }
  // Each torn row has its own finding; this one gives the total for the file, as "1 record is
  // torn" or "3 records are torn".
  if (torn > 0) report.findings.push_back(std::to_string(torn) + (torn == 1 ? " record is" : " records are") + " torn");
  return report;
}

}  // namespace

// This list and the chain in InspectHostFile must name the same files: a name added here alone
// would be called a host file and yet get no report.
bool IsHostFileName(std::string_view name) {
  for (std::string_view host :
       {kUserBase, kSettings, kNameIndex, kCallerFile, kDoorTimer, kDoorLog, kGtCnf, kDoorList}) {
    if (SameIgnoringCase(name, host)) return true;
  }
  return false;
}

bool IsLargeHostFile(std::string_view name) {
  return SameIgnoringCase(name, kUserBase) || SameIgnoringCase(name, kDoorLog);
}

// nullopt means only that the name is none of these. A host file that could not be read still
// gives a report, with its error set.
std::optional<FileReport> InspectHostFile(std::string_view name, std::string_view bytes) {
  if (SameIgnoringCase(name, kUserBase)) return UserBaseReport(bytes);
  if (SameIgnoringCase(name, kSettings)) return SettingsReport(bytes);
  if (SameIgnoringCase(name, kNameIndex)) return NameIndexReport(bytes);
  if (SameIgnoringCase(name, kCallerFile)) return CallerFileReport(bytes);
  if (SameIgnoringCase(name, kDoorTimer)) return DoorTimerReport(bytes);
  if (SameIgnoringCase(name, kDoorLog)) return DoorLogReport(bytes);
  if (SameIgnoringCase(name, kGtCnf)) return GtCnfReport(bytes);
  if (SameIgnoringCase(name, kDoorList)) return DoorListReport(bytes);
  return std::nullopt;
}

}  // namespace hgears::inspect
