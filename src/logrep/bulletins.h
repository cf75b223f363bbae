#pragma once
// The two bulletins: a plain one named by the bulletin number and an ANSI one
// with ".CBS" appended, made by reading the plain one back line by line. Both
// are code page 437 text with CR LF line ends, replaced on every run.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "logrep/door_table.h"
#include "logrep/reporter_config.h"
#include "platform/host/file_system.h"

namespace hgearlog {

// What the listed doors add up to.
struct BulletinTotals {
  long long minutes = 0;
  long long opens = 0;
};
BulletinTotals TotalsOf(const DoorTable& table, int listedCount);

// The plain line of a listed door: its name and figures right-justified in 26
// columns, then a bar of up to 50 blocks scaled to the top door's minutes.
std::string DoorLine(const DoorEntry& entry, std::int32_t topMinutes);

// The line that stands in the place of the door lines when the log holds
// no record at all.
inline constexpr std::string_view kNoDoorUsedLine = "  No door was used in this period.";

// The whole plain bulletin; `config` gives today's date. `noRecord`: the
// log holds no record, and kNoDoorUsedLine stands for the door lines.
std::string PlainBulletin(const DoorTable& table, int listedCount, std::string_view fromDate,
                          const ReporterConfig& config, bool noRecord = false);

// The ANSI form of a plain door line: name, figures and bar in their colours,
// with the same blocks as the plain bar.
std::string AnsiDoorLine(std::string_view plainLine, const ReporterConfig& config);

// The whole ANSI bulletin from the plain bulletin's lines, which
// `nextPlainLine` hands out one at a time (false after the last).
std::string AnsiBulletin(const std::function<bool(std::string&)>& nextPlainLine, int listedCount,
                         BulletinTotals totals, const ReporterConfig& config, bool noRecord = false);

// The file names: bulletin directory + bulletin number, and that + ".CBS".
std::string PlainBulletinPath(const ReporterConfig& config, std::string_view bulletinNumber);
std::string AnsiBulletinPath(const ReporterConfig& config, std::string_view bulletinNumber);

void WritePlainBulletin(const platform::FileSystem& files, const std::string& path,
                        const DoorTable& table, int listedCount, std::string_view fromDate,
                        const ReporterConfig& config, bool noRecord = false);
// Reads the plain bulletin at `plainPath` back and writes the ANSI one.
void WriteAnsiBulletin(const platform::FileSystem& files, const std::string& plainPath,
                       const std::string& ansiPath, const DoorTable& table, int listedCount,
                       const ReporterConfig& config, bool noRecord = false);

}  // namespace hgearlog
