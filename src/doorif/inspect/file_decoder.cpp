/*
 * Decides what a file is and hands its bytes to the decoder for that format. InspectFile takes the
 * cases in order: an empty file, a host file, a bulletin by its name, then a drop file. A drop
 * file is looked up by name first, where the closest fit wins, and by shape only when no format of
 * that name is left. InspectAs then fills the report's rows and makes the summary from them.
 */
#include "doorif/inspect/file_decoder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/text_rules.h"
#include "doorif/dropfiles/bbsdev_drp.h"
#include "doorif/inspect/bbsdev_line_check.h"
#include "doorif/inspect/door_summary.h"
#include "doorif/inspect/host_file_decoder.h"
#include "doorif/inspect/record_decoder.h"
#include "doorif/inspect/shown_text.h"
#include "doorif/inspect/text_decoder.h"

namespace hgears::inspect {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool StartsWith(std::string_view text, std::string_view head) {
  // A text shorter than the head compares unequal, so no length test is needed before the call.
  return text.substr(0, head.size()) == head;
}

std::size_t Distance(std::size_t a, std::size_t b) {
  // The sizes are unsigned, so the smaller must be taken from the larger; otherwise the difference
  // would wrap to a huge number.
  return a > b ? a - b : b - a;
}

// PCBoard 12 and 14 give PCBOARD.SYS the same size; the bytes that differ
// most between the two layouts tell them apart.
int PcboardSysVersion(std::string_view bytes) {
  // Keeps the fixed places below, up to byte 127, inside the data; a shorter file counts as 14.
  if (bytes.size() < 128) return 14;
  int fourteen = 0;
  int twelve = 0;
  if (bytes[11] == 'Y' || bytes[11] == 'N') ++fourteen;
  if (bytes[12] == 'U') ++fourteen;
  if (StartsWith(bytes.substr(13), "Local")) ++fourteen;
  if (bytes[127] == 'U') ++twelve;
  if (bytes[8] == ' ' && bytes[9] == ' ') ++twelve;
  if (StartsWith(bytes.substr(10), "Loca")) ++twelve;
  // Each layout collects up to three votes, and a tie, also one of none each, goes to 14.
  return twelve > fourteen ? 12 : 14;
}

int PcboardVersionOf(std::string_view fileName, std::string_view bytes, const Neighbours& neighbours) {
  const std::string name = common::UpperCase(fileName);
  if (name == "PCBOARD.DAT") return PcboardDatVersion(bytes);
  if (name == "USERS") {
    // The surest sign comes first: a size that tells the version, then the version found from the
    // neighbouring files, then whole records. A result of 0 means unknown and leaves all versions
    // open in BestByName.
    if (const int version = PcboardVersionOfSize("USERS", bytes.size())) return version;
    if (neighbours.pcboardVersion != 0) return neighbours.pcboardVersion;
    // Whole records of one version's USERS, 14's tried first.
    if (bytes.size() % PcboardRecordSize("USERS", 14) == 0) return 14;
    return bytes.size() % PcboardRecordSize("USERS", 12) == 0 ? 12 : 0;
  }
  if (name == "PCBOARD.SYS") {
    return neighbours.pcboardVersion != 0 ? neighbours.pcboardVersion : PcboardSysVersion(bytes);
  }
  return 0;
}

// How near the file's shape comes to the format's: 0 is exact.
std::size_t Misfit(const DropFormat& format, std::string_view bytes, std::size_t lines) {
  // Records are measured in bytes and texts in lines. For a text of 30 to 35 lines, 28 lines give
  // 2, 33 give 0 and 36 give 1.
  if (format.record != nullptr) return Distance(format.FileSize(), bytes.size());
  if (lines < format.FewestLines()) return format.FewestLines() - lines;
  return lines > format.LineCount() ? lines - format.LineCount() : 0;
}

const DropFormat* BestByName(std::string_view name, std::string_view bytes,
                             const Neighbours& neighbours) {
  const std::size_t lines = CountLines(bytes);
  const int version = PcboardVersionOf(name, bytes, neighbours);
  const DropFormat* best = nullptr;
  for (const DropFormat& format : DropFormats()) {
    if (!IsFileNameOf(format, name)) continue;
    // The misfit only ranks the formats of this name and rules none out, so a cut or overlong file
    // is still read under its name. A known version does rule out the others.
    if (version != 0 && format.pcboardVersion != version) continue;
    // The first of equals wins: hgears's own layout before another board's.
    if (best == nullptr || Misfit(format, bytes, lines) < Misfit(*best, bytes, lines))
      best = &format;
  }
  return best;
}

// A file under a name no door looks for: the one format whose size or line
// count it has exactly, if its first bytes agree.
const DropFormat* ByShape(std::string_view bytes) {
  const std::size_t lines = CountLines(bytes);
  const DropFormat* found = nullptr;
  for (const DropFormat& format : DropFormats()) {
    // Exactly: a form of several lengths would make many files ambiguous.
    if (format.record != nullptr ? format.FileSize() != bytes.size() : format.LineCount() != lines) continue;
    // The two versions have the same size. Without this choice both would pass, and the test for a
    // second match would give up on the file.
    if (format.fileName == "PCBOARD.SYS" && format.pcboardVersion != PcboardSysVersion(bytes))
      continue;
    if (format.fileName == "GT-WWIV.BAT" && !StartsWith(bytes, "BBS ")) continue;
    if (format.fileName == "GT-QBBS.BAT" && !StartsWith(bytes, "QUICKBBS ")) continue;
    if (found != nullptr) return nullptr;  // two formats of that shape: no guess
    found = &format;
  }
  return found;
}

}  // namespace

int PcboardDatVersion(std::string_view bytes) {
  // Only the first line is searched. Without a line end the position is npos, and substr takes the
  // whole text.
  const std::string_view first = bytes.substr(0, bytes.find_first_of("\r\n"));
  if (first.find("12.") != std::string_view::npos) return 12;
  if (first.find("14.") != std::string_view::npos) return 14;
  return 0;
}

bool IsBulletinName(std::string_view name) {
  // At least one character must stand before the ending, so ".CBS" alone keeps its dot and fails
  // the digit test. "12.cbs" is cut to "12" and passes.
  if (name.size() > 4) {
    const std::string_view tail = name.substr(name.size() - 4);
    if (tail[0] == '.' && (tail[1] == 'C' || tail[1] == 'c') &&
        (tail[2] == 'B' || tail[2] == 'b') && (tail[3] == 'S' || tail[3] == 's')) {
      name.remove_suffix(4);
    }
  }
  // all_of holds for an empty range, so an empty name has to be refused separately.
  return !name.empty() && name.size() <= 8 && std::all_of(name.begin(), name.end(), IsDigit);
}

bool IsDropFileName(std::string_view name) {
  return std::any_of(DropFormats().begin(), DropFormats().end(),
                     [name](const DropFormat& format) { return IsFileNameOf(format, name); });
}

const DropFormat* RecogniseDropFile(std::string_view name, std::string_view bytes,
                                    const Neighbours& neighbours, bool* byName) {
  // Set before the search, because BestByName returns straight from the next test. A false
  // afterwards goes with a match by shape or with no match at all, so the result must be tested
  // too.
  if (byName != nullptr) *byName = true;
  if (const DropFormat* format = BestByName(name, bytes, neighbours)) return format;
  if (byName != nullptr) *byName = false;
  return ByShape(bytes);
}

FileReport InspectAs(const DropFormat& format, std::string_view bytes) {
  FileReport report;
  report.format = std::string(format.title);
  if (format.record != nullptr) {
    DecodeRecords(report, *format.record, format.records, bytes);
  } else {
    DecodeLines(report, *format.text, bytes);
    // The layouts are compared by address, which needs BbsdevDrpLayout to return the same object
    // that the format points to. The check works on the report, so it follows the decoding.
    if (format.text == &BbsdevDrpLayout()) CheckBbsdevLine(report);
  }
  if (bytes.empty()) report.findings.push_back("is empty");
  // Comes after the decoding, since the summary is drawn from the report's rows.
  report.summary = DoorSummary(report);
  return report;
}

FileReport InspectFile(std::string_view name, std::string_view bytes,
                       const Neighbours& neighbours) {
  if (bytes.empty()) {
    // No format fits a file of no bytes; a door reads nothing from it, a caller sees nothing.
    FileReport report;
    report.format = "empty";
    report.findings.push_back(IsBulletinName(name) ? Note("is empty: a caller shown it sees nothing")
                                                   : Finding("is empty: a door reads nothing from it"));
    return report;
  }
  if (auto host = InspectHostFile(name, bytes)) return std::move(*host);
  // Bulletins are settled by name before any drop format is tried; otherwise a file such as "12"
  // could match a format by its line count.
  if (IsBulletinName(name)) {
    FileReport report;
    report.bulletin = true;
    // The name has passed IsBulletinName, so a dot in this place can only be that of the ".CBS"
    // ending.
    report.format =
        name.size() > 4 && name[name.size() - 4] == '.' ? "bulletin (ANSI)" : "bulletin (plain)";
    report.bulletinBytes = std::string(bytes);
    return report;
  }
  bool byName = true;
  const DropFormat* format = RecogniseDropFile(name, bytes, neighbours, &byName);
  if (format == nullptr) {
    FileReport report;
    report.error =
        "is no drop file or bulletin that hgears knows: not by its name, and no format has its " +
        std::to_string(bytes.size()) + " bytes or " + std::to_string(CountLines(bytes)) + " lines";
    return report;
  }
  FileReport report = InspectAs(*format, bytes);
  if (!byName) {
    // Put at the front, so that the reader learns how the format was chosen before the findings
    // that rest on it.
    report.findings.insert(report.findings.begin(),
                           "is read by its shape; a door looks for it as " +
                               std::string(format->fileName) + ", not as \"" + HostText(name) +
                               "\"");
  }
  return report;
}

}  // namespace hgears::inspect
