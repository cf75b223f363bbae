// The format catalogue and how the inspector picks a file's format: by its
// name first, then by its size or line count; and the layouts themselves.
#include <gtest/gtest.h>

#include <string>

#include "doorif/dropfiles/drop_formats.h"
#include "doorif/inspect/file_decoder.h"

namespace {

using hgears::inspect::RecogniseDropFile;

std::string Lines(std::size_t count, const std::string& line = "0") {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += line + "\r\n";
  return bytes;
}

std::string TitleOf(const hgears::DropFormat* format) { return format == nullptr ? "none" : std::string(format->title); }

// Fields of a record follow one another from offset 0 to the record's end,
// none overlapping, none leaving a gap; a run divides evenly into its cells.
TEST(DropFormats, RecordFieldsTileTheirRecords) {
  for (const hgears::DropFormat& format : hgears::DropFormats()) {
    if (format.record == nullptr) continue;
    SCOPED_TRACE(std::string(format.title));
    std::size_t next = 0;
    for (const auto& field : format.record->fields) {
      EXPECT_EQ(field.offset, next) << field.name;
      EXPECT_EQ(field.width % field.count, 0u) << field.name;
      if (field.cell == hgears::layout::Cell::kString) {
        EXPECT_GE(field.width / field.count, 2u) << field.name;
      }
      next = field.offset + field.width;
    }
    EXPECT_EQ(next, format.record->size);
  }
}

TEST(DropFormats, RecognisedByNameThenByShape) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* title;  // a part of the title, or "none"
  };
  const Case cases[] = {
      {"DOOR.SYS", Lines(31), "GAP layout"},
      {"door.sys", Lines(31), "GAP layout"},
      {"DOOR.SYS", Lines(6), "DOORWAY"},
      {"DOOR.SYS", Lines(52), "52 lines"},
      {"DOOR.SYS", Lines(30), "GAP layout"},  // the nearest: its count is flagged
      {"DORINFO1.DEF", Lines(12), "DORINFOn.DEF (12 lines)"},
      {"dorinfo12.def", Lines(13), "13th line"},
      {"DORINFOA.DEF", Lines(12), "DORINFOn.DEF (12 lines)"},
      {"DORINFO.DEF", Lines(12), "DORINFOn.DEF (12 lines)"},  // no node: read by its lines
      {"EXITINFO.BBS", std::string(1493, '\0'), "EXITINFO.BBS, RemoteAccess (one 1493"},
      {"EXITINFO.BBS", std::string(452, '\0'), "452-byte"},
      {"EXITINFO.BBS", std::string(902, '\0'), "QuickBBS 2.75"},
      {"EXITINFO.BBS", std::string(2363, '\0'), "RemoteAccess 2.x"},  // one record, not 1.x's and a piece
      {"SFDOORS.DAT", Lines(28), "SpitFire (28 lines)"},
      {"SFDOORS.DAT", Lines(32), "longer forms"},
      {"SFDOORS.DAT", Lines(39), "longer forms"},
      {"CHAIN.TXT", Lines(37), "WWIV 5"},
      {"USERS", std::string(512, ' '), "PCBoard 12"},
      {"USERS", std::string(800, ' '), "PCBoard 14"},
      {"PCBOARD.DAT", "*** PCBoard Version 12.1 data file ***\r\n", "PCBoard 12"},
      {"PCBOARD.DAT", Lines(152), "PCBoard 14"},
      {"PCBOARD.SYS", " 0 0 0 0  2400JOHN" + std::string(110, ' ') + "U", "PCBoard 12"},
      {"PCBOARD.SYS", " 0 0 0 0  0YU 2400Local" + std::string(105, ' '), "PCBoard 14"},
      {"GT-QBBS.BAT", "QUICKBBS -L\r\n", "QuickBBS"},
      // Names no door looks for: the one format of that exact shape, if any.
      {"door.bak", Lines(31), "GAP layout"},
      {"saved", std::string(1493, 'x'), "EXITINFO.BBS"},
      {"run.bat", "BBS /B2400 /O /H\r\n", "WWIV"},
      {"notes.txt", Lines(7), "none"},
      {"notes.txt", "hello\r\n", "none"},
  };
  for (const Case& c : cases) {
    const std::string title = TitleOf(RecogniseDropFile(c.name, c.bytes, {}));
    EXPECT_NE(title.find(c.title), std::string::npos) << c.name << " read as " << title;
  }
  // A PCBOARD.SYS beside a PCBoard 12 PCBOARD.DAT is PCBoard 12's, whatever its bytes.
  hgears::inspect::Neighbours twelve;
  twelve.pcboardVersion = 12;
  EXPECT_NE(TitleOf(RecogniseDropFile("PCBOARD.SYS", std::string(128, ' '), twelve)).find("PCBoard 12"),
            std::string::npos);
}

TEST(DropFormats, BulletinNames) {
  for (const char* name : {"100", "100.CBS", "7.cbs", "12345678"}) EXPECT_TRUE(hgears::inspect::IsBulletinName(name)) << name;
  for (const char* name : {"", ".CBS", "100.TXT", "A100", "123456789", "DOOR.SYS"}) {
    EXPECT_FALSE(hgears::inspect::IsBulletinName(name)) << name;
  }
}

// An empty file is "empty", whatever its name: a fault for a drop file,
// which a door reads nothing from, a note for a bulletin.
TEST(DropFormats, AnEmptyFileIsEmpty) {
  for (const char* name : {"DOOR.SYS", "100", "7.CBS"}) {
    const auto report = hgears::inspect::InspectFile(name, "", {});
    EXPECT_EQ(report.format, "empty") << name;
    EXPECT_FALSE(report.bulletin);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.Faulty(), std::string(name) == "DOOR.SYS") << name;
  }
}

TEST(DropFormats, AFileOfNoFormatSaysWhy) {
  const auto report = hgears::inspect::InspectFile("notes.txt", "a\r\nb\r\n", {});
  EXPECT_EQ(report.error,
            "is no drop file or bulletin that hgears knows: not by its name, and no format has its 6 bytes or "
            "2 lines");
  const auto guessed = hgears::inspect::InspectFile("door.bak", Lines(6, "1"), {});
  ASSERT_FALSE(guessed.findings.empty());
  EXPECT_EQ(guessed.findings.front(), "is read by its shape; a door looks for it as DOOR.SYS, not as \"door.bak\"");
}

}  // namespace
