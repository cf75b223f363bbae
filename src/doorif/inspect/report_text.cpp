/*
 * Lays out a report as text for a reader. TextReport writes the path, format, summary and
 * findings, then either a bulletin's lines or the aligned rows of AppendRows. Text is wrapped and
 * padded before Painted adds its escape sequences, so colours never count as columns. The widths
 * are counted on UTF-8, which is why InCharset comes after the layout.
 */
#include "doorif/inspect/report_text.h"

#include <algorithm>
#include <vector>

#include "doorif/inspect/bulletin_view.h"
#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

constexpr const char* kBold = "\x1b[1m";
constexpr const char* kYellow = "\x1b[33m";
constexpr const char* kRed = "\x1b[1;31m";
constexpr const char* kCyan = "\x1b[36m";
constexpr const char* kReset = "\x1b[0m";
// Names widen their column up to this many columns; a longer one takes a line of its own, with its
// value on the next.
constexpr std::size_t kMostNameWidth = 34;

std::string Painted(const TextStyle& style, const char* colour, const std::string& text) {
  return style.colour ? colour + text + kReset : text;
}

// Columns a UTF-8 text takes: one a character.
std::size_t Columns(const std::string& text) {
  std::size_t columns = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: the two bytes C3 A9 take
  // one column.
  for (char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// The text in pieces of at most `width` columns, cut between characters:
// a value's every character stays where it is.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  if (width == 0 || Columns(text) <= width) return {text};
  std::vector<std::string> pieces(1);
  std::size_t columns = 0;
  for (char c : text) {
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // A new piece begins only when another character starts, so the last character's continuation
    // bytes still join the full piece. With width 4, "abcdef" gives "abcd" and "ef".
    if (starts && columns == width) {
      pieces.emplace_back();
      columns = 0;
    }
    pieces.back() += c;
    columns += starts ? 1 : 0;
  }
  return pieces;
}

// A sentence in lines of at most `width` columns, broken at blanks.
std::vector<std::string> WordWrapped(const std::string& text, std::size_t width) {
  if (width == 0 || Columns(text) <= width) return {text};
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the joining blank: at width 10, "alpha beta" (5 + 1 + 4) stays on one line. A word
    // wider than the line is not cut; it stands alone and overruns.
    if (!lines.back().empty() && Columns(lines.back()) + 1 + Columns(word) > width) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
    start = end + 1;
  }
  return lines;
}

// Counts bytes, not columns, which is enough for the digits and the dash that Position passes.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string LeftAligned(const std::string& text, std::size_t width) {
  const std::size_t columns = Columns(text);
  return columns >= width ? text : text + std::string(width - columns, ' ');
}

// The first row decides for the whole report, so rows placed by line and by offset must not be
// mixed.
bool IsRecordFile(const FileReport& report) {
  return !report.rows.empty() && report.rows.front().at.line == 0;
}

// The widths match the headings of AppendRows: 4 for "line", 6 + 6 for the 12 characters of
// "offset width".
std::string Position(const FieldRow& row, bool record) {
  if (row.leftOut) return RightAligned("-", 4);  // no line of the file holds it
  if (!record) return RightAligned(std::to_string(row.at.line), 4);
  return RightAligned(std::to_string(row.at.offset), 6) +
         RightAligned(std::to_string(row.at.width), 6);
}

// A fault under "! ", a note under "- ", in their colours.
void AppendFindings(std::string& out, const std::vector<Finding>& findings, std::size_t indent,
                    const TextStyle& style, const char* faultColour = kYellow) {
  // Two columns go to the mark. When nothing is left the width becomes 0, which WordWrapped takes
  // as no wrapping.
  const std::size_t width = style.width > indent + 2 ? style.width - indent - 2 : 0;
  for (const Finding& finding : findings) {
    const char* colour = finding.IsFault() ? faultColour : kCyan;
    bool first = true;
    for (const std::string& piece : WordWrapped(finding.text, width)) {
      out += std::string(indent, ' ') +
             Painted(style, colour, (first ? (finding.IsFault() ? "! " : "- ") : "  ") + piece) + "\n";
      first = false;
    }
  }
}

void AppendRows(std::string& out, const FileReport& report, const TextStyle& style) {
  if (report.rows.empty()) return;
  const bool record = IsRecordFile(report);
  // The heading "field" itself needs 5 columns.
  std::size_t nameWidth = 5;
  for (const FieldRow& row : report.rows)
    nameWidth = std::max(nameWidth, std::min(Columns(row.name), kMostNameWidth));
  const std::string heading = record ? "offset width" : "line";
  out +=
      Painted(style, kBold, "  " + heading + "  " + LeftAligned("field", nameWidth) + "  value") +
      "\n";
  // The blanks here must match those of the heading and of `lead`, or values, wrapped pieces and
  // findings no longer line up. A line file with names of 5 columns or fewer has its values at 2 +
  // 4 + 2 + 5 + 2 = 15.
  const std::size_t valueColumn = 2 + heading.size() + 2 + nameWidth + 2;
  // With 8 columns or fewer left for values, they are not wrapped at all. At 80 columns the widest
  // name column still leaves 36 in a line file and 28 in a record file.
  const std::size_t valueWidth = style.width > valueColumn + 8 ? style.width - valueColumn : 0;
  // Starting at 0 means that rows without a record number get no record heading; the others get
  // one whenever the number changes.
  std::size_t recordShown = 0;
  for (const FieldRow& row : report.rows) {
    if (row.at.record != recordShown) {
      recordShown = row.at.record;
      out += Painted(style, kBold, "  record " + std::to_string(recordShown)) + "\n";
    }
    // The order matters: a left-out row gets its own wording even if it is also marked missing.
    const std::string value = row.leftOut  ? "(missing: the file seems to leave this line out)"
                              : row.missing ? "(missing: the file ends before it)"
                                            : row.value.shown;
    std::string lead =
        "  " + Position(row, record) + "  " + LeftAligned(row.name, nameWidth) + "  ";
    // A name past its column pushes the value on; the next line starts at the column.
    if (Columns(lead) > valueColumn) {
      out += lead + "\n";
      lead = std::string(valueColumn, ' ');
    }
    bool first = true;
    for (const std::string& piece : Wrapped(value, valueWidth)) {
      out += (first ? lead : std::string(valueColumn, ' ')) + piece + "\n";
      first = false;
    }
    AppendFindings(out, row.value.findings, valueColumn, style);
  }
}

}  // namespace

std::string TextReport(const FileReport& report, const TextStyle& style) {
  std::string out = Painted(style, kBold, report.path) + "\n";
  if (!report.error.empty()) {
    AppendFindings(out, {report.error}, 2, style, kRed);
    return InCharset(out, style.charset);
  }
  out += "  " + report.format + "\n";
  for (const std::string& line : report.summary) {
    // The 4 columns are the indent written before each piece.
    for (const std::string& piece : WordWrapped(line, style.width > 4 ? style.width - 4 : 0))
      out += "    " + piece + "\n";
  }
  AppendFindings(out, report.findings, 2, style);
  if (report.bulletin) {
    // The bulletin's lines are drawn in the reader's set already.
    out = InCharset(out, style.charset);
    for (const std::string& line : BulletinLines(report.bulletinBytes, style.colour, style.charset)) {
      out += line + "\n";
    }
    return out;
  }
  AppendRows(out, report, style);
  return InCharset(out, style.charset);
}

}  // namespace hgears::inspect
