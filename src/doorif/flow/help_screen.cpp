#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen_ops.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/door_types.h"
#include "doorif/flow/main_flow.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"

namespace hgears {

namespace {

// The screen is a fixed PC screen that sysops know: its rows in their own
// order (not the table's), the logout row among them, the keyword ending in
// column 15 and the files in parentheses ending in column 65. What a row says
// comes from the door-type table.
constexpr std::size_t kKeywordEnd = 15;
constexpr std::size_t kFilesEnd = 65;

struct ScreenRow {
  std::string_view keyword;
  std::string_view files;  // as the screen spells them; empty: the row's file names
};
constexpr std::string_view kLogout = "/OUT:xxx";
constexpr ScreenRow kScreenRows[] = {
    // PCBoard's three files as the screen has always listed them, not in the
    // order they are written.
    {"12", "PCBOARD.SYS, PCBOARD.DAT, USERS"},
    {"14", "PCBOARD.SYS, PCBOARD.DAT, USERS"},
    {"BBSDEV", ""},
    {"DOOR32", ""},
    {"DRWY", ""},
    {"GAP", ""},
    {"GENERIC", ""},
    {kLogout, ""},
    {"OO", ""},
    {"QBBSGATE", ""},
    {"RA", ""},
    {"RBBS", ""},
    {"QBBS", ""},
    {"SF", ""},
    {"UI", ""},
    {"WC", ""},
    {"WWIV", ""},
    {"WWIVGATE", ""},
};

std::string KeywordAndTitle(std::string_view keyword, std::string_view title) {
  std::string line(kKeywordEnd - std::min(kKeywordEnd, keyword.size()), ' ');
  return line.append(keyword).append(" - ").append(title);
}

// The row's file names joined by "/", with the node of DORINFOn.DEF as x.
std::string FileNames(const DoorType& row) {
  std::string names;
  for (const DoorFile& file : row.files) {
    if (!names.empty()) names += '/';
    std::string name(file.format.fileName);
    if (name == "DORINFOn.DEF") name = "DORINFOx.DEF";
    names += name;
  }
  return names;
}

std::string ScreenLine(const ScreenRow& screen) {
  if (screen.keyword == kLogout) return KeywordAndTitle(kLogout, "Log out door #xxx when exiting a door");
  const DoorType& row = *FindDoorType(screen.keyword);
  std::string line = KeywordAndTitle(row.keyword, row.ScreenTitle());
  const std::string files = "(" + (screen.files.empty() ? FileNames(row) : std::string(screen.files)) + ")";
  const std::size_t used = line.size() + files.size();
  line.append(used < kFilesEnd ? kFilesEnd - used : 1, ' ');
  return line.append(files);
}

}  // namespace

std::vector<std::string> HelpScreenRows() {
  std::vector<std::string> rows;
  for (const ScreenRow& screen : kScreenRows) rows.push_back(ScreenLine(screen));
  return rows;
}

void ShowHelp(Run& run) {
  auto& console = run.Console();
  common::ClearBox(run.Display(), 1, 8, 79, 25, 7, 0);
  console.GotoXY(1, 8);
  console.TextColor(7);
  console.MarkFatalMessage();
  for (const std::string& row : HelpScreenRows()) console.WriteLine(row);
  // The list alone leaves the sysop to find the typing error; the parameter
  // as given comes from a batch file, so its control bytes go out as blanks.
  const std::string given = run.arguments.empty() ? std::string() : common::BlankControls(run.arguments[0]);
  console.WriteLine("HGEARS: \"" + given + "\" is not one of the door types above.");
  throw platform::RunEnded{1};
}

}  // namespace hgears
