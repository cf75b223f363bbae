/*
 * Retells the caller lookup as sentences in the report's summary, with what goes wrong in its
 * findings; it adds no rows. The name comes from the caller file's first line, the record in the
 * name index is tried first, and then the user base is scanned. It matches through MatchName and
 * decodes through the shared record and caller-line functions, working only on the bytes passed
 * in. Record numbers count from 1, which leaves 0 to mean none. It ends early when there is no
 * user base to read or when the indexed record holds the whole name.
 */
#include "doorif/inspect/lookup_explanation.h"

#include <cstdint>

#include "board/gtuser_bbs.h"
#include "board/user_record_codec.h"
#include "common/text_rules.h"
#include "doorif/caller/user_base.h"
#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

// Gives nullptr for 0 and for a number past the last whole record: in 400 bytes of 176-byte
// records, 1 and 2 are found and 3 is not, though a piece of it is there. The pointer is into the
// caller's bytes.
const std::uint8_t* RecordAt(std::string_view userBase, std::size_t number) {
  if (number == 0 || number > userBase.size() / kUserRecordSize) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(userBase.data() + (number - 1) * kUserRecordSize);
}

// The record must not be null; callers test it first or pass a number the scan has found.
std::string RecordName(const std::uint8_t* record) {
  return Quoted(common::TrimNuls(DecodeUserRecord(record).name));
}

}  // namespace

FileReport ExplainLookup(std::string_view callerFile, std::optional<std::string_view> userBaseBytes,
                         std::optional<std::string_view> nameIndex, std::string_view whereNote,
                         std::string_view missingNote) {
  FileReport report;
  report.format = "the caller lookup a door start would make (nothing is written)";
  auto say = [&report](std::string line) { report.summary.push_back(std::move(line)); };

  // The caller, as ReadCallerFile takes the name from GTUSER.BBS's first line.
  const std::string_view line =
      common::Left(callerFile.substr(0, callerFile.find_first_of("\r\n")), board::kCallerLineLength);
  const board::CallerWords words = board::CallerWordsOf(line);
  // Words count from 1, so the first name is word 2 and the last name word 3.
  const std::string& first = words[2];
  const std::string& last = words[3];
  // "JOHN" with ";" gives "JOHN", and with "DOE" gives "JOHN DOE". With no last name it gives
  // "JOHN " and its trailing blank, which the finding further down explains.
  const std::string name = last == ";" ? first : first + " " + last;
  say("GTUSER.BBS gives the caller " + Quoted(name) + " (first name " + Quoted(first) + ", last name " +
      Quoted(last) + ").");
  if (line.find('\t') != std::string_view::npos) {
    report.findings.push_back("GTUSER.BBS has tabs between its words: only blanks part them, so the name holds a "
                              "tab and no record of USER.CTL holds it");
  }
  if (last.empty()) {
    report.findings.push_back("GTUSER.BBS gives no last name, not even \";\": the name is " + Quoted(name) +
                              ", a blank at its end, which only a record whose name goes on after a blank holds");
  }
  if (!whereNote.empty()) say(std::string(whereNote));
  // Tested only after the caller has been named, so that a report without a user base still says
  // who was looked for.
  if (!userBaseBytes) {
    report.findings.push_back(std::string(missingNote));
    return report;
  }
  const std::string_view userBase = *userBaseBytes;
  // MatchName is given the name in upper case; the indexed record and the scan both use this one
  // string.
  const std::string upper = common::UpperCase(name);
  const std::size_t records = userBase.size() / kUserRecordSize;

  // The name index: the record it points at is tried first.
  std::int32_t indexed = 0;
  if (!nameIndex) {
    say("There is no name index (hgears.ndx): USER.CTL is scanned.");
  } else if (const auto value = NameIndexValue(*nameIndex)) {
    // A value of 0 or less points at no record, so it becomes 0 and the lookup goes on to the
    // scan.
    indexed = *value > 0 ? *value : 0;
  } else {
    say("The name index (hgears.ndx) is damaged: USER.CTL is scanned, and the index made anew.");
  }
  if (indexed != 0) {
    const std::uint8_t* record = RecordAt(userBase, static_cast<std::size_t>(indexed));
    const NameMatch match = record != nullptr ? MatchName(upper, record) : NameMatch::kNone;
    // Tested before the match, because RecordName in the other branches needs a record. An index
    // of 9 over 5 records ends up here.
    if (record == nullptr) {
      say("The name index points at record " + std::to_string(indexed) + ", past the " + std::to_string(records) +
          " records of USER.CTL: USER.CTL is scanned.");
    } else if (match == NameMatch::kWhole) {
      say("The name index points at record " + std::to_string(indexed) + ", which still holds " + RecordName(record) +
          ": the door start takes it at once.");
      // Only a whole name ends the lookup here. A partial match must still go through the scan,
      // where a whole name in another record beats it.
      return report;
    } else {
      say("The name index points at record " + std::to_string(indexed) + ", " + RecordName(record) + ", which " +
          (match == NameMatch::kPart ? "holds the name only as part of a longer one" : "no longer holds the caller") +
          ": USER.CTL is scanned.");
    }
  }

  // The scan: the first whole name wins; without one the first part (the
  // indexed record's first) at word edges.
  std::size_t whole = 0;
  std::size_t part = 0;
  // Set before the scan, whose test for part == 0 then leaves it alone: if the index points at
  // record 7 and records 3 and 7 both match in part, 7 is kept.
  if (indexed != 0) {
    if (const std::uint8_t* record = RecordAt(userBase, static_cast<std::size_t>(indexed));
        record != nullptr && MatchName(upper, record) == NameMatch::kPart) {
      part = static_cast<std::size_t>(indexed);
    }
  }
  // Stops at the first whole name but not at a partial one: with a part in record 2 and the whole
  // name in record 5, it goes on to 5 and takes that.
  for (std::size_t n = 1; n <= records && whole == 0; ++n) {
    const NameMatch match = MatchName(upper, RecordAt(userBase, n));
    if (match == NameMatch::kWhole) whole = n;
    if (match == NameMatch::kPart && part == 0) part = n;
  }
  if (whole != 0) {
    say("The scan finds the whole name in record " + std::to_string(whole) + ", " +
        RecordName(RecordAt(userBase, whole)) + ": the door start takes it and keeps " + std::to_string(whole) +
        " in the name index.");
  } else if (part != 0) {
    say("No record holds the whole name; record " + std::to_string(part) + ", " +
        RecordName(RecordAt(userBase, part)) + ", holds it as whole words of a longer name: the door start takes it.");
    // A note and not a fault, because the caller is found, if under a longer name.
    report.findings.push_back(Note("the caller is found by part of a record's name (record " + std::to_string(part) +
                                   ")"));
  } else {
    say("No record of the " + std::to_string(records) + " in USER.CTL holds " + Quoted(upper) +
        ", whole or as whole words of a longer name (names are compared in upper case, at word edges).");
    report.findings.push_back("the caller is not found: the door start ends with \"Cannot find '" +
                              Escaped(name) + "' in ...USER.CTL\" and errorlevel 1");
  }
  return report;
}

}  // namespace hgears::inspect
