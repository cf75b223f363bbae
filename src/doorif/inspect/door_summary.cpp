/*
 * Picks a few rows out of a decoded report and words them as up to three sentences. Each part
 * looks its rows up by field name in the caller's record and gives an empty string when the file
 * lacks them. Empty parts are dropped when a line is joined, and empty lines when the summary is
 * gathered. The report's rows must be complete before this runs, since nothing here reads the
 * file's bytes.
 */
#include "doorif/inspect/door_summary.h"

#include <initializer_list>
#include <string_view>

#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

// The caller's record of a file of several: the last (USERS holds the
// sysop's, then the caller's).
std::size_t CallerRecord(const FileReport& report) { return report.rows.empty() ? 0 : report.rows.back().at.record; }

// The caller's row under the first of the names that it has.
const FieldRow* RowNamed(const FileReport& report, std::initializer_list<std::string_view> names) {
  // Taken from the last row, so this relies on the rows of the last record coming last in the
  // report.
  const std::size_t record = CallerRecord(report);
  // The names form the outer loop, so their order sets the preference and the order of the rows
  // does not. The result points into the report and is valid only while its rows stay as they are.
  for (std::string_view name : names) {
    for (const FieldRow& row : report.rows) {
      if (row.at.record == record && !row.missing && row.name == name) return &row;
    }
  }
  return nullptr;
}

// The first row found decides: if its value is no number, the result is nullopt and the later
// names are not tried.
std::optional<long long> NumberNamed(const FileReport& report, std::initializer_list<std::string_view> names) {
  const FieldRow* row = RowNamed(report, names);
  return row != nullptr ? row->value.number : std::nullopt;
}

std::string Plural(long long count, const char* unit) {
  return std::to_string(count) + " " + unit + (count == 1 || count == -1 ? "" : "s");
}

std::string CallerPart(const FileReport& report) {
  if (const FieldRow* name = RowNamed(report, {"user's full name", "user name", "real name", "user's real name", "user alias"}))
    return "caller " + (report.utf8 ? "\"" + EscapedUtf8(name->value.text) + "\"" : Quoted(name->value.text));
  const FieldRow* first = RowNamed(report, {"user's first name", "first name"});
  const FieldRow* last = RowNamed(report, {"user's last name"});
  // A last name without a first name gives no caller part.
  if (first == nullptr) return {};
  return "caller " + Quoted(first->value.text + (last != nullptr ? " " + last->value.text : std::string()));
}

std::string TimePart(const FileReport& report) {
  const auto minutes = NumberNamed(report, {"minutes remaining this call", "minutes remaining", "minutes left",
                                            "time limit (minutes left)"});
  const auto seconds = NumberNamed(report, {"seconds remaining this call", "seconds left"});
  // With both, the minutes are shown as the file gives them and not worked out from the seconds.
  if (minutes && seconds) return Plural(*minutes, "minute") + " left (" + Plural(*seconds, "second") + ")";
  if (minutes) return Plural(*minutes, "minute") + " left";
  if (const FieldRow* deadline = RowNamed(report, {"logoff deadline"})) {
    return deadline->value.text.empty() ? "no time limit" : "logoff by " + HostText(deadline->value.text);
  }
  if (seconds) {
    // Seconds alone are split: 3725 becomes "62 minutes 5 seconds left (3725 seconds)".
    return Plural(*seconds / 60, "minute") + (*seconds % 60 != 0 ? " " + Plural(*seconds % 60, "second") : "") +
           " left (" + Plural(*seconds, "second") + ")";
  }
  return {};
}

std::string Speed(const FileReport& report) {
  const auto baud = NumberNamed(report, {"baud rate"});
  return baud && *baud > 0 ? " at " + std::to_string(*baud) + " baud" : std::string();
}

std::string LinePart(const FileReport& report) {
  // Where this row exists it decides alone: a word other than the three below gives no line part,
  // even if a baud rate is there.
  if (const FieldRow* type = RowNamed(report, {"communications type"})) {
    const std::string& word = type->value.text;
    if (word == "local") return "a local call";
    if (word == "stdio") return "the line on standard input and output";
    const auto descriptor = NumberNamed(report, {"communications parameter"});
    if (word == "socket") return "socket handle " + (descriptor ? std::to_string(*descriptor) : std::string("?"));
    return {};
  }
  // Here 0 is a local call and 2 a socket. Any other number is taken as a serial line, with the
  // handle as its COM number.
  if (const auto commType = NumberNamed(report, {"comm type"})) {
    const auto handle = NumberNamed(report, {"comm or socket handle"});
    const std::string number = handle ? std::to_string(*handle) : "?";
    if (*commType == 0) return "a local call";
    if (*commType == 2) return "socket handle " + number + Speed(report);
    return "COM" + number + Speed(report);
  }
  const auto port = NumberNamed(report, {"COM port"});
  const auto baud = NumberNamed(report, {"baud rate"});
  const FieldRow* speed = RowNamed(report, {"baud rate"});
  // A rate that is a word has no number, so its shown form is searched instead. The search minds
  // case: "local" must stand there in small letters.
  const bool localWord = speed != nullptr && !baud && speed->value.shown.find("local") != std::string::npos;
  if ((port && *port == 0) || (baud && *baud == 0) || localWord) return "a local call";
  if (port) return "COM" + std::to_string(*port) + Speed(report);
  if (baud) return std::to_string(*baud) + " baud";
  return {};
}

std::string GraphicsPart(const FileReport& report) {
  // The attributes are looked up only when no graphics row was found, so an explicit row wins.
  const FieldRow* row = RowNamed(report, {"graphics mode", "graphics", "ANSI", "emulation"});
  // The other EXITINFO.BBS families keep ANSI as bit 3 of the caller's attributes.
  const FieldRow* attributes = row == nullptr ? RowNamed(report, {"user attributes"}) : nullptr;
  // The mask 8 is bit 3: attributes of 12 (8 + 4) give "ANSI", 4 gives "no ANSI".
  if (attributes != nullptr && attributes->value.number)
    return (*attributes->value.number & 8) != 0 ? "ANSI" : "no ANSI";
  if (row == nullptr) return {};
  const std::string& shown = row->value.shown;
  // The brackets are those the decoder puts round a value's meaning, so these tests depend on the
  // wording of the layouts' meanings. A value that matches none is shown whole.
  if (shown.find("(yes)") != std::string::npos) return "ANSI";
  if (shown.find("(no)") != std::string::npos) return "no ANSI";
  if (shown.find("(ANSI") != std::string::npos) return "ANSI";
  return "graphics " + shown;
}

std::string Joined(std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) {
    if (!part.empty()) line += (line.empty() ? "" : ", ") + part;
  }
  return line;
}

}  // namespace

std::vector<std::string> DoorSummary(const FileReport& report) {
  const auto security = NumberNamed(report, {"security level", "access level"});
  const auto node = NumberNamed(report, {"node number"});
  std::vector<std::string> lines;
  // Each line is taken by value because its first letter is changed below.
  for (std::string line :
       {Joined({CallerPart(report), security ? "security " + std::to_string(*security) : std::string()}),
        Joined({TimePart(report), node ? "node " + std::to_string(*node) : std::string()}),
        Joined({LinePart(report), GraphicsPart(report)})}) {
    if (!line.empty()) {
      // Only a small ASCII letter is raised: "caller" becomes "Caller", while "COM1" stays as it
      // is.
      line[0] = static_cast<char>(line[0] >= 'a' && line[0] <= 'z' ? line[0] - 'a' + 'A' : line[0]);
      lines.push_back(line + ".");
    }
  }
  return lines;
}

}  // namespace hgears::inspect
