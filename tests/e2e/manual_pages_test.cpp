// The manual pages as `man` shows them: no warning from the formatter, the
// version of the product, every door type of the table and every environment
// variable the programs read.
#include <gtest/gtest.h>

#include <string>

#include "common/product.h"
#include "doorif/flow/door_types.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramRun;

std::string PagePath(const std::string& page) { return std::string(HGEARS_MAN_DIR) + "/" + page + ".1"; }

// What `man` shows of the page, with the formatter's warnings left out.
std::string Rendered(const std::string& page) {
  ProgramRun run;
  run.command = {"man", "-l", PagePath(page)};
  run.env = {{"MANWIDTH", "80"}};
  auto result = testing_support::RunProgram(run);
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

TEST(ManualPages, FormatWithoutWarnings) {
  for (const std::string page : {"hgears", "hgearlog"}) {
    ProgramRun run;
    run.command = {"sh", "-c", "man --warnings -l \"$0\" 2>&1 >/dev/null", PagePath(page)};
    auto result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << page;
    EXPECT_EQ(result.output, "") << page;
  }
}

TEST(ManualPages, CarryTheVersionAndTheEnvironment) {
  const std::string footer = "Hatchgear " + std::string(common::kVersion);
  const std::string hgears = Rendered("hgears");
  const std::string hgearlog = Rendered("hgearlog");
  EXPECT_NE(hgears.find(footer), std::string::npos);
  EXPECT_NE(hgearlog.find(footer), std::string::npos);
  for (const char* variable : {"GTPATH", "HGEARS_DRIVE_x", "HGEARS_COM1 .. HGEARS_COM4", "HGEARS_NAMES",
                               "TERM, NO_COLOR", "LC_ALL, LC_CTYPE, LANG", "HGEARS_CHARSET"}) {
    EXPECT_NE(hgears.find("\n       " + std::string(variable)), std::string::npos) << variable;
  }
  for (const char* variable : {"GTPATH", "HGEARS_DRIVE_x", "TERM, NO_COLOR", "LC_ALL, LC_CTYPE, LANG", "HGEARS_CHARSET"}) {
    EXPECT_NE(hgearlog.find("\n       " + std::string(variable)), std::string::npos) << variable;
  }
}

// A door type added to the table needs its entry in the page.
TEST(ManualPages, HgearsListsEveryDoorType) {
  const std::string source = testing_support::ReadFile(PagePath("hgears"));
  const std::size_t section = source.find("\n.SH DOOR TYPES\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t end = source.find("\n.SH ", section + 1);
  for (const auto& row : hgears::DoorTypes()) {
    const std::size_t entry = source.find("\n.TP\n.B " + std::string(row.keyword) + "\n", section);
    EXPECT_LT(entry, end) << row.keyword;
  }
}

}  // namespace
