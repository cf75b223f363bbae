/*
 * Builds the door-usage bulletin twice, first as plain text from the door table and then in colour
 * from the plain text's own lines. The plain bulletin must be written first, and both passes need
 * the same table, listed count and no-record flag, because the colour pass knows a line only by
 * its position. It reads back the lines down to the last door line and forms the totals and
 * closing rules afresh. Table rows count from 1, and row 1 sets the scale of the bars.
 */
#include "logrep/bulletins.h"

#include <algorithm>

#include "common/ansi_colours.h"
#include "common/product.h"
#include "logrep/month_names.h"

namespace hgearlog {
namespace {

constexpr char kRule = '\xC4';
// AnsiDoorLine searches for this byte and for the bar end to find the bar again, so writer and
// reader have to share both constants.
constexpr char kBlock = '\xB0';
constexpr char kBarEnd = '\xDD';
constexpr std::string_view kLineEnd = "\r\n";
// With the label at 26 columns, 50 blocks and the bar end, a door line is at most 77 columns wide,
// just inside the 78-column rule.
constexpr int kLabelWidth = 26;
constexpr int kBarBlocks = 50;

std::string RuleLine() { return std::string(78, kRule); }

// Only pads: text longer than the width comes back whole, so a caller that needs a limit cuts
// first. The size test also keeps the unsigned subtraction from wrapping round.
std::string RightJustified(std::string_view text, std::size_t width) {
  std::string result;
  if (text.size() < width) result.assign(width - text.size(), ' ');
  result += text;
  return result;
}

void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += kLineEnd;
}

std::string Esc(int colour) { return std::string(common::AnsiColour(colour)); }

// Characters [from, to) of a line, empty when the range is empty.
std::string_view Between(std::string_view line, std::size_t from, std::size_t to) {
  // The test on the start comes first because substr throws when the start lies past the end of
  // the line.
  if (from >= to || from >= line.size()) return {};
  return line.substr(from, std::min(to, line.size()) - from);
}

// A missing mark counts as standing at the end of the line, so the piece before it takes the rest
// and the pieces after it are empty.
std::size_t FindOrEnd(std::string_view line, char c, std::size_t from) {
  const std::size_t at = from > line.size() ? std::string_view::npos : line.find(c, from);
  return at == std::string_view::npos ? line.size() : at;
}

}  // namespace

// Sums rows 1 to listedCount in 64 bits; a count of 0 gives zero totals.
BulletinTotals TotalsOf(const DoorTable& table, int listedCount) {
  BulletinTotals totals;
  for (int k = 1; k <= listedCount; ++k) {
    totals.minutes += table[k].doorMinutes;
    totals.opens += table[k].doorOpens;
  }
  return totals;
}

// The figures have priority over the name in the 26-column label. For CHESS with 120 minutes and 8
// opens, " (120/8): " takes 10 columns and leaves 16, enough for the 15-column name. With 12345
// minutes and 678 opens the figures take 14, so the padded name is cut to 12 columns: ten blanks
// and "CH".
std::string DoorLine(const DoorEntry& entry, std::int32_t topMinutes) {
  const std::string name15 = RightJustified(entry.doorName, kDoorNameLength);
  const std::string figures =
      " (" + std::to_string(entry.doorMinutes) + "/" + std::to_string(entry.doorOpens) + "): ";
  // Long figures cut the name from its end, blanks in front or not.
  const std::size_t nameRoom = figures.size() < kLabelWidth ? kLabelWidth - figures.size() : 0;
  std::string line = RightJustified(name15.substr(0, std::min(nameRoom, name15.size())) + figures,
                                    kLabelWidth);
  long long blocks = 0;
  // A top of 0 would divide by zero; the line then has no blocks, only its bar end. Otherwise the
  // division rounds down: against a top of 240 minutes, 120 minutes give 25 blocks and 4 minutes
  // give none.
  if (topMinutes > 0) {
    // Formed in 64 bits: a busy door's minutes times 50 does not fit in 32.
    blocks = static_cast<long long>(entry.doorMinutes) * kBarBlocks / topMinutes;
    // Keeps the bar in its columns even if a row has more minutes than row 1, and keeps a negative
    // count from becoming a huge length in the cast below.
    blocks = std::clamp<long long>(blocks, 0, kBarBlocks);
  }
  line.append(static_cast<std::size_t>(blocks), kBlock);
  line += kBarEnd;
  return line;
}

// The order of these lines is a contract with AnsiBulletin, which expects eight lines before the
// first door line. A line added, dropped or moved up there needs the same change in that function.
std::string PlainBulletin(const DoorTable& table, int listedCount, std::string_view fromDate,
                          const ReporterConfig& config, bool noRecord) {
  std::string out;
  AddLine(out, "");
  AddLine(out, std::string(14, ' ') + "Door History from " + std::string(fromDate) + " through " +
                   std::string(MonthName(config.todayMonth)) + " " + config.todayDay + ", " +
                   config.todayYear);
  AddLine(out, RuleLine());
  AddLine(out, "   Compiled by " + std::string(common::kReporterName) + " " +
                   std::string(common::kVersion) + " for GT Power");
  AddLine(out, RuleLine());
  AddLine(out, "");
  AddLine(out, "  Door Name (Min/# Open): Usage bar");
  AddLine(out, "");
  // Row 1 is taken as the busiest door, so the table has to be in descending order of minutes for
  // the bars to compare. With nothing listed, row 1 is not looked at.
  const std::int32_t top = listedCount > 0 ? table[1].doorMinutes : 0;
  for (int k = 1; k <= listedCount; ++k) AddLine(out, DoorLine(table[k], top));
  if (noRecord) AddLine(out, kNoDoorUsedLine);
  const BulletinTotals totals = TotalsOf(table, listedCount);
  AddLine(out, "");
  AddLine(out, RuleLine());
  AddLine(out, "Total time used in doors: " + std::to_string(totals.minutes) + " minutes");
  AddLine(out, " Total # of doors opened: " + std::to_string(totals.opens));
  AddLine(out, RuleLine());
  AddLine(out, "");
  return out;
}

std::string AnsiDoorLine(std::string_view plainLine, const ReporterConfig& config) {
  // The line is cut at the first "(", the first "/" and the first ")" of the
  // whole line, so a name holding one of them is split inside the name (its
  // colours change there). A piece between two marks that come in the other
  // order is empty.
  const std::size_t open = FindOrEnd(plainLine, '(', 0);
  const std::size_t slash = FindOrEnd(plainLine, '/', 0);
  const std::size_t close = FindOrEnd(plainLine, ')', 0);
  std::string out = Esc(config.colourHF);
  out += Between(plainLine, 0, open);
  out += Esc(config.colourOF) + "(" + Esc(config.colourCF);
  out += Between(plainLine, open + 1, slash);
  out += Esc(config.colourOF) + "/" + Esc(config.colourCF);
  out += Between(plainLine, slash + 1, close);
  out += Esc(config.colourOF) + "): " + Esc(config.colourWU);
  // The bar starts after the label, which always fills 26 columns: a block or
  // a bar end in the name must not change the number of blocks.
  const std::size_t bar = FindOrEnd(plainLine, kBlock, kLabelWidth);
  // For a door without blocks, bar is already the end of the line, so this piece is empty and only
  // the bar end follows.
  out += Between(plainLine, bar, FindOrEnd(plainLine, kBarEnd, bar));
  out += kBarEnd;
  return out;
}

std::string AnsiBulletin(const std::function<bool(std::string&)>& nextPlainLine, int listedCount,
                         BulletinTotals totals, const ReporterConfig& config, bool noRecord) {
  // Once the source runs out, this hands back empty lines, so a plain bulletin that is too short
  // yields blanks and does not stop the run.
  auto next = [&nextPlainLine]() {
    std::string line;
    if (!nextPlainLine(line)) line.clear();
    return line;
  };
  std::string out;
  AddLine(out, next());
  AddLine(out, Esc(config.colourHF) + next());
  AddLine(out, Esc(config.colourWR) + next());
  AddLine(out, Esc(config.colourCF) + next());
  AddLine(out, Esc(config.colourWR) + next());
  AddLine(out, next());
  next();  // the column heading is written in colours of its own
  AddLine(out, Esc(config.colourHF) + "  Door Name " + Esc(config.colourOF) + "(" + Esc(config.colourCF) +
                   "Min" + Esc(config.colourOF) + "/" + Esc(config.colourCF) + "# Open" +
                   Esc(config.colourOF) + "): " + Esc(config.colourWU) + "Usage bar");
  AddLine(out, next());
  // Takes exactly one line per listed door; a count other than the plain bulletin's would colour
  // the wrong lines as doors.
  for (int k = 1; k <= listedCount; ++k) AddLine(out, AnsiDoorLine(next(), config));
  if (noRecord) AddLine(out, Esc(config.colourCF) + next());
  // Nothing is read back from here on: label and number need different colours, so the totals come
  // from the caller's figures.
  AddLine(out, "");
  AddLine(out, Esc(config.colourWR) + RuleLine());
  AddLine(out, Esc(config.colourCF) + "Total time used in doors: " + Esc(config.colourWU) +
                   std::to_string(totals.minutes) + " minutes");
  AddLine(out, Esc(config.colourCF) + " Total # of doors opened: " + Esc(config.colourWU) +
                   std::to_string(totals.opens));
  AddLine(out, Esc(config.colourWR) + RuleLine());
  // Resets the colours, so the last one set does not run on into whatever the terminal shows next.
  AddLine(out, "\x1b[0m");
  return out;
}

// Nothing is put between the two parts, so the directory must already end in its separator.
std::string PlainBulletinPath(const ReporterConfig& config, std::string_view bulletinNumber) {
  return config.bulletinDirectory + std::string(bulletinNumber);
}

std::string AnsiBulletinPath(const ReporterConfig& config, std::string_view bulletinNumber) {
  return PlainBulletinPath(config, bulletinNumber) + ".CBS";
}

void WritePlainBulletin(const platform::FileSystem& files, const std::string& path,
                        const DoorTable& table, int listedCount, std::string_view fromDate,
                        const ReporterConfig& config, bool noRecord) {
  files.WriteNewFile(path, PlainBulletin(table, listedCount, fromDate, config, noRecord));
}

// Forms the whole ANSI text in memory and closes the plain file before the new one is written. The
// totals are summed again from the table, so it must not have changed since the plain bulletin was
// made.
void WriteAnsiBulletin(const platform::FileSystem& files, const std::string& plainPath,
                       const std::string& ansiPath, const DoorTable& table, int listedCount,
                       const ReporterConfig& config, bool noRecord) {
  platform::File plain = files.Open(plainPath, platform::OpenMode::kRead);
  platform::LineReader reader(plain);
  const std::string ansi = AnsiBulletin([&reader](std::string& line) { return reader.Next(line); },
                                        listedCount, TotalsOf(table, listedCount), config, noRecord);
  plain.Close();
  files.WriteNewFile(ansiPath, ansi);
}

}  // namespace hgearlog
