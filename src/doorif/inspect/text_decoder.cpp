#include "doorif/inspect/text_decoder.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

constexpr char kCtrlZ = '\x1A';
// Past this many lines beyond its layout a file is no drop file a door start
// wrote; the rest is counted, not listed.
constexpr std::size_t kMostLinesPast = 64;

enum class LineEnd { kCrLf, kLf, kCr, kNone };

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
    if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      end = LineEnd::kCrLf;
      ++at;
    }
    lines.push_back({text, end});
    start = at + 1;
  }
  if (start < bytes.size()) lines.push_back({bytes.substr(start), LineEnd::kNone});
  return lines;
}

bool HoldsControlBytes(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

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

Value DecodeLine(std::string_view text, const layout::LineField& field) {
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
  if (!framed && prefix == "COM" && suffix == ":" && Framed(text, prefix, "")) {
    // OpenDoors tells the GAP layout from DOORWAY's by this colon.
    Value value = DecodeText(text, layout::Meaning{});
    value.findings.push_back("lacks the colon of COM<n>: OpenDoors then reads the file as the DOORWAY layout, "
                             "a caller named \"" + Escaped(text) + "\" with 1 minute left and security 0");
    return value;
  }
  if (!framed) {
    Value value = DecodeText(text, layout::Meaning{});
    value.findings.push_back("is not " + std::string(prefix) + "<" +
                             (prefix.empty() ? "value" : "n") + ">" + std::string(suffix));
    return value;
  }
  Value value = DecodeText(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()),
                           field.meaning);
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

void DecodeLines(FileReport& report, const layout::TextLayout& layout, std::string_view bytes) {
  const std::string_view text = BeforeCtrlZ(bytes);
  const std::vector<TextLine> lines = SplitLines(text);
  const std::vector<const layout::LineField*> fields = Flattened(layout);
  std::size_t firstOptional = 0;
  for (const layout::LineField& line : layout.lines) firstOptional += line.count;
  // A file may end among optional lines: those after its end are not missing.
  const std::size_t expected = layout.moreOptional ? std::clamp(lines.size(), firstOptional, fields.size()) : fields.size();
  const std::size_t shown = std::min(std::max(lines.size(), expected), fields.size() + kMostLinesPast);
  for (std::size_t i = 0; i < shown; ++i) {
    FieldRow row;
    row.at.line = i + 1;
    if (i >= fields.size()) {
      row.name = "(a line past the layout)";
      row.value = DecodeText(lines[i].text, layout::Meaning{});
    } else if (i >= lines.size()) {
      row.name = fields[i]->name;
      row.missing = true;
    } else if (i >= firstOptional && lines[i].text.empty()) {
      // A line other boards add, left empty as they may leave it.
      row.name = fields[i]->name;
      row.value.shown = "\"\"";
    } else {
      row.name = fields[i]->name;
      row.value = DecodeLine(lines[i].text, *fields[i]);
    }
    report.rows.push_back(std::move(row));
  }
  if (lines.size() != expected) {
    report.findings.push_back("has " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines") +
                              "; the layout has " +
                              (expected == fields.size() ? std::to_string(fields.size())
                                                         : std::to_string(firstOptional) + " to " +
                                                               std::to_string(fields.size())));
  }
  if (lines.size() > shown) {
    report.findings.push_back("only the first " + std::to_string(kMostLinesPast) + " lines past the layout are shown");
  }
  ReportLineEnds(report, lines);
  const std::size_t afterEnd = bytes.size() - text.size();
  if (afterEnd > 1) {
    report.findings.push_back("a Ctrl-Z at byte " + std::to_string(text.size()) +
                              " ends the text; the " + std::to_string(afterEnd - 1) +
                              " bytes after it are never read");
  }
}

}  // namespace hgears::inspect
