#include "doorif/inspect/text_decoder.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "doorif/dropfiles/door_sys.h"
#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

constexpr char kCtrlZ = '\x1A';
// Past this many lines beyond its layout a file is no drop file a door start
// wrote; the rest is counted, not listed.
constexpr std::size_t kMostLinesPast = 64;

enum class LineEnd { kCrLf, kLf, kCr, kNone };

// The text is a view into the bytes given to SplitLines, so those bytes must outlive the line.
struct TextLine {
  std::string_view text;
  LineEnd end;
};

std::vector<TextLine> SplitLines(std::string_view bytes) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c != '\r' && c != '\n') continue;
    LineEnd end = c == '\n' ? LineEnd::kLf : LineEnd::kCr;
    const std::string_view text = bytes.substr(start, at - start);
    // Stepping over the LF keeps CR LF from counting as two ends. "A\r\nB\rC" gives A with CR LF,
    // B with CR and C with none, while LF followed by CR is two ends with an empty line between.
    if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      end = LineEnd::kCrLf;
      ++at;
    }
    lines.push_back({text, end});
    start = at + 1;
  }
  // Only bytes left after the last line end make another line: "A\r\n" is one line, and empty
  // input has none.
  if (start < bytes.size()) lines.push_back({bytes.substr(start), LineEnd::kNone});
  return lines;
}

bool HoldsControlBytes(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Without a Ctrl-Z, find returns npos and substr then keeps the whole input.
std::string_view BeforeCtrlZ(std::string_view bytes) {
  return bytes.substr(0, bytes.find(kCtrlZ));
}

// "3", "3 and 5", "3 to 7, 9": line numbers, runs joined.
std::string LineList(const std::vector<std::size_t>& numbers) {
  std::string list;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!list.empty()) list += ", ";
    list += std::to_string(numbers[i]);
    // A run of two is written with a comma, a longer one with "to": 3, 4, 5, 9 gives "3 to 5, 9",
    // but 3, 4 gives "3, 4".
    if (j > i) list += (j == i + 1 ? ", " : " to ") + std::to_string(numbers[j]);
    i = j + 1;
  }
  return list;
}

void ReportLineEnds(FileReport& report, const std::vector<TextLine>& lines) {
  std::vector<std::size_t> lf;
  std::vector<std::size_t> cr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].end == LineEnd::kLf) lf.push_back(i + 1);
    if (lines[i].end == LineEnd::kCr) cr.push_back(i + 1);
  }
  // Door kits read a line up to its LF, so LF alone and a last line without
  // an end are notes; a CR alone runs two lines into one for most of them.
  auto say = [&report](const std::vector<std::size_t>& numbers, const char* what, Severity severity) {
    if (numbers.empty()) return;
    report.findings.push_back({(numbers.size() == 1 ? "line " : "lines ") + LineList(numbers) +
                                   (numbers.size() == 1 ? " ends" : " end") + " in " + what + ", not CR LF",
                               severity});
  };
  say(lf, "LF alone", Severity::kNote);
  say(cr, "CR alone", Severity::kFault);
  if (!lines.empty() && lines.back().end == LineEnd::kNone) {
    report.findings.push_back(Note("the last line (" + std::to_string(lines.size()) + ") has no line end"));
  }
}

// The layout's lines one by one, a run of `count` lines as that many.
std::vector<const layout::LineField*> Flattened(const layout::TextLayout& layout) {
  std::vector<const layout::LineField*> fields;
  for (auto part : {layout.lines, layout.more}) {
    for (const layout::LineField& line : part) {
      // The same pointer is repeated for a run, so that index i stands for line i + 1; a count of
      // 0 adds nothing.
      for (std::uint16_t i = 0; i < line.count; ++i) fields.push_back(&line);
    }
  }
  return fields;
}

bool Framed(std::string_view text, std::string_view prefix, std::string_view suffix) {
  return text.size() >= prefix.size() + suffix.size() && text.substr(0, prefix.size()) == prefix &&
         text.substr(text.size() - suffix.size()) == suffix;
}

constexpr std::string_view kBaud = " BAUD";

// The forms of a framed line that other boards write and door kits read as
// ours: "COM2:" where "COM2" stands, and "0 BAUD-R,N,8,1" where " BAUD,N,8,1"
// follows the speed. The suffix the line has in its place, or nullopt.
std::optional<std::string_view> OtherBoardsSuffix(std::string_view text, std::string_view prefix,
                                                  std::string_view suffix) {
  if (prefix == "COM" && suffix.empty() && Framed(text, prefix, ":")) return ":";
  if (suffix.substr(0, kBaud.size()) == kBaud) {
    const std::size_t baud = text.find(kBaud);
    if (baud != std::string_view::npos && baud > 0) return text.substr(baud);
  }
  return std::nullopt;
}

// `doorSysPort`: the line is DOOR.SYS's first, whose colon OpenDoors reads.
Value DecodeLine(std::string_view text, const layout::LineField& field, bool doorSysPort, bool utf8) {
  const std::string_view prefix = field.prefix;
  std::string_view suffix = field.suffix;
  // "COM2:" frames as "COM" and "2:" too; the colon is the other boards' suffix.
  const bool colon = prefix == "COM" && suffix.empty() && Framed(text, prefix, ":");
  bool framed = !colon && Framed(text, prefix, suffix);
  std::optional<Finding> otherForm;
  if (!framed) {
    if (const auto other = OtherBoardsSuffix(text, prefix, suffix); other && !HoldsControlBytes(*other)) {
      otherForm = Note(suffix.empty() ? "has a colon after the port number, as some boards write it; door kits "
                                        "read the number alike"
                                      : "ends in \"" + Escaped(*other) + "\" where hgears writes \"" +
                                            std::string(suffix) + "\"; door kits read the value before it alike");
      suffix = *other;
      framed = true;
    }
  }
  if (!framed && doorSysPort && Framed(text, prefix, "")) {
    // OpenDoors tells the GAP layout from DOORWAY's by this colon.
    Value value = DecodeText(text, layout::Meaning{});
    value.findings.push_back("lacks the colon of COM<n>: OpenDoors then reads the file as the DOORWAY layout, "
                             "a caller named \"" + Escaped(text) + "\" with 1 minute left and security 0");
    return value;
  }
  if (!framed) {
    Value value = DecodeText(text, layout::Meaning{}, utf8);
    value.findings.push_back("is not " + std::string(prefix) + "<" +
                             (prefix.empty() ? "value" : "n") + ">" + std::string(suffix));
    return value;
  }
  Value value = DecodeText(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()),
                           field.meaning, utf8);
  if (!prefix.empty() || !suffix.empty()) {
    value.shown = Escaped(prefix) + value.shown + Escaped(suffix);
    value.text = std::string(text);
  }
  if (otherForm) value.findings.push_back(*otherForm);
  return value;
}

}  // namespace

std::size_t CountLines(std::string_view bytes) {
  return SplitLines(BeforeCtrlZ(bytes)).size();
}

namespace {

bool Faultless(const Value& value) {
  return std::none_of(value.findings.begin(), value.findings.end(), [](const Finding& f) { return f.IsFault(); });
}

// A text that reads as a number, a yes or no, or a date: a line that more
// likely belongs to a field of that kind than to a free text.
bool LooksTyped(std::string_view text) {
  if (text == "Y" || text == "N" || ParseWhole(text)) return true;
  const Value date = DecodeText(text, layout::Meaning{layout::Kind::kDate});
  return Faultless(date);
}

// How well line `text` fits field `field`: a value of its kind best, then a
// free text that looks like no other kind, then one that does; a fault least.
int Fit(std::string_view text, const layout::LineField& field, const Value& value) {
  if (!Faultless(value)) return 0;
  const bool freeText = field.meaning.kind == layout::Kind::kText && field.prefix.empty() && field.suffix.empty();
  if (!freeText) return 3;
  return text.empty() || !LooksTyped(text) ? 2 : 1;
}

// Where a file of one line fewer or more than its layout fits it best: the
// line left out (`missing`) or put in (`extra`), as an index `at`. A line is
// only located where the rest then reads better than as it stands; `at` to
// `to` are the places that read equally well, the first of them taken.
struct Shift {
  bool missing = false;
  std::size_t at = 0;
  std::size_t to = 0;
};

std::optional<Shift> LocateShift(std::size_t lineCount, std::size_t fieldCount,
                                 const std::function<int(std::size_t, std::size_t)>& fit) {
  const bool missing = lineCount + 1 == fieldCount;
  if (!missing && lineCount != fieldCount + 1) return std::nullopt;
  const std::size_t common = std::min(lineCount, fieldCount);
  // inPlace[i]: lines before i as their own fields; shiftedFrom[i]: lines
  // from i on as the field one on (a line missing before them) or one back
  // (a line too many before them).
  std::vector<long> inPlace(common + 1, 0);
  for (std::size_t i = 0; i < common; ++i) inPlace[i + 1] = inPlace[i] + fit(i, i);
  std::vector<long> shiftedFrom(lineCount + 1, 0);
  for (std::size_t i = lineCount; i-- > 0;) {
    const long fits = missing ? (i + 1 < fieldCount ? fit(i, i + 1) : 0) : (i >= 1 ? fit(i, i - 1) : 0);
    shiftedFrom[i] = shiftedFrom[i + 1] + fits;
  }
  // The place k: the missing field k, or the extra line k; the last place is no shift.
  const std::size_t first = missing ? 0 : 1;
  const std::size_t last = missing ? lineCount : lineCount - 1;
  auto score = [&](std::size_t k) {
    return missing ? inPlace[k] + shiftedFrom[k] : inPlace[std::min(k, common)] + shiftedFrom[k + 1];
  };
  std::size_t best = last;
  for (std::size_t k = first; k < last; ++k) {
    if (score(k) > score(best) || (best == last && score(k) == score(best))) best = k;
  }
  if (best == last || score(best) <= score(last)) return std::nullopt;
  Shift shift{missing, best, best};
  while (shift.to + 1 < last && score(shift.to + 1) == score(best)) ++shift.to;
  return shift;
}

// The place of a shift in the file's lines, from 1: a missing field k is
// missing after line k; an extra line k is line k + 1.
std::string Places(const Shift& shift) {
  const std::size_t base = shift.missing ? 0 : 1;
  std::string places = std::to_string(shift.at + base);
  const std::string after = shift.missing ? "after " : "";
  if (shift.to == shift.at + 1) {
    places += " (or " + after + "line " + std::to_string(shift.to + base) + ", which reads alike)";
  } else if (shift.to > shift.at) {
    places += " (or " + after + "any of lines " + std::to_string(shift.at + base + 1) + " to " +
              std::to_string(shift.to + base) + ", which read alike)";
  }
  return places;
}

}  // namespace

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A newer minor version of a versioned file: the lines after the layout's
// are its additions.
bool NewerMinor(const layout::TextLayout& layout, const std::vector<TextLine>& lines) {
  if (!layout.utf8Versioned || lines.empty() || layout.lines.empty()) return false;
  const layout::Meaning& known = layout.lines.front().meaning;
  const auto version = ParseVersion(lines.front().text);
  return version && version->first == known.low && version->second > known.high;
}

// What a reader of a UTF-8 file refuses in it: a byte-order mark, bytes that
// are no UTF-8.
void ReportUtf8(FileReport& report, std::string_view bytes, const std::vector<TextLine>& lines) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    report.findings.push_back("begins with a byte-order mark (EF BB BF), which a reader of the file refuses");
  }
  std::vector<std::size_t> invalid;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsUtf8(lines[i].text)) invalid.push_back(i + 1);
  }
  if (!invalid.empty()) {
    report.findings.push_back((invalid.size() == 1 ? "line " : "lines ") + LineList(invalid) +
                              (invalid.size() == 1 ? " holds" : " hold") +
                              " bytes that are no UTF-8, which a reader of the file refuses");
  }
}

}  // namespace

void DecodeLines(FileReport& report, const layout::TextLayout& layout, std::string_view bytes) {
  const bool utf8 = layout.utf8Versioned;
  report.utf8 = utf8;
  std::string_view text = utf8 ? bytes : BeforeCtrlZ(bytes);
  if (utf8 && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  const std::vector<TextLine> lines = SplitLines(text);
  const std::vector<const layout::LineField*> fields = Flattened(layout);
  const bool newerMinor = NewerMinor(layout, lines);
  std::size_t firstOptional = 0;
  for (const layout::LineField& line : layout.lines) firstOptional += line.count;
  const bool doorSys = &layout == &DoorSysGapLayout() || &layout == &DoorSys52Layout();
  // Line `i` read as field `f`.
  auto decode = [&](std::size_t i, std::size_t f) {
    if (f >= firstOptional && lines[i].text.empty()) {
      Value value;  // a line other boards add, left empty as they may leave it
      value.shown = "\"\"";
      return value;
    }
    return DecodeLine(lines[i].text, *fields[f], doorSys && f == 0, utf8);
  };
  // A file may end among optional lines: those after its end are not missing.
  // A newer minor version's lines after the layout's are no fault either.
  const std::size_t expected = layout.moreOptional ? std::clamp(lines.size(), firstOptional, fields.size())
                               : newerMinor        ? std::max(lines.size(), fields.size())
                                                   : fields.size();
  const std::optional<Shift> shift =
      layout.moreOptional || newerMinor ? std::nullopt : LocateShift(lines.size(), fields.size(), [&](std::size_t i, std::size_t f) {
        return Fit(lines[i].text, *fields[f], decode(i, f));
      });
  if (shift) {
    const std::size_t k = shift->at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      FieldRow row;
      row.at.line = i + 1;
      if (shift->missing && i == k) {
        FieldRow left;
        left.at.line = i + 1;
        left.name = fields[k]->name;
        left.missing = true;
        left.leftOut = true;
        report.rows.push_back(std::move(left));
      }
      const bool after = shift->missing ? i >= k : i > k;
      if (!shift->missing && i == k) {
        row.name = "(a line the layout lacks)";
        row.value = DecodeText(lines[i].text, layout::Meaning{});
      } else {
        const std::size_t f = !after ? i : shift->missing ? i + 1 : i - 1;
        row.name = fields[f]->name;
        row.value = decode(i, f);
      }
      report.rows.push_back(std::move(row));
    }
    const std::size_t n = lines.size();
    report.findings.push_back(
        "has " + std::to_string(n) + " lines; the layout has " + std::to_string(fields.size()) +
        (shift->missing ? ": a line seems missing after line " + Places(*shift) + ": lines " +
                              std::to_string(k + 1) + " to " + std::to_string(n) + " read as lines " +
                              std::to_string(k + 2) + " to " + std::to_string(n + 1)
                        : ": line " + Places(*shift) + " seems a line too many: lines " + std::to_string(k + 2) +
                              " to " + std::to_string(n) + " read as lines " + std::to_string(k + 1) + " to " +
                              std::to_string(n - 1)));
  }
  const std::size_t shown =
      shift ? 0 : std::min(std::max(lines.size(), expected), fields.size() + kMostLinesPast);
  for (std::size_t i = 0; i < shown; ++i) {
    FieldRow row;
    row.at.line = i + 1;
    if (i >= fields.size()) {
      row.name = newerMinor ? "(a line of a newer minor version)" : "(a line past the layout)";
      row.value = DecodeText(lines[i].text, layout::Meaning{}, utf8);
    } else if (i >= lines.size()) {
      row.name = fields[i]->name;
      row.missing = true;
    } else {
      row.name = fields[i]->name;
      row.value = decode(i, i);
    }
    report.rows.push_back(std::move(row));
  }
  if (newerMinor && lines.size() > fields.size()) {
    const layout::Meaning& version = fields.front()->meaning;
    const std::string known = std::to_string(version.low) + "." + std::to_string(version.high);
    std::vector<std::size_t> added;
    for (std::size_t i = fields.size(); i < lines.size(); ++i) added.push_back(i + 1);
    report.findings.push_back(Note((added.size() == 1 ? "line " : "lines ") + LineList(added) +
                                   (added.size() == 1 ? " follows" : " follow") + " the " +
                                   std::to_string(fields.size()) + " lines of version " + known +
                                   ": a newer minor version's, which a reader of " + known + " leaves unread"));
  }
  if (!shift && lines.size() != expected) {
    report.findings.push_back("has " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
                              "; the layout has " +
                              (expected == fields.size() ? std::to_string(fields.size())
                                                         : std::to_string(firstOptional) + " to " +
                                                               std::to_string(fields.size())));
  }
  if (!shift && lines.size() > shown) {
    report.findings.push_back("only the first " + std::to_string(kMostLinesPast) + " lines past the layout are shown");
  }
  ReportLineEnds(report, lines);
  if (utf8) {
    ReportUtf8(report, bytes, lines);
    return;
  }
  const std::size_t afterEnd = bytes.size() - text.size();
  if (afterEnd > 1) {
    report.findings.push_back("a Ctrl-Z at byte " + std::to_string(text.size()) +
                              " ends the text; the " + std::to_string(afterEnd - 1) +
                              " bytes after it are never read");
  }
}

}  // namespace hgears::inspect
