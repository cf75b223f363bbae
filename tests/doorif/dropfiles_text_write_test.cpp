// The text drop-file writers on real files: each creates its file in the door
// directory, replaces what was there and stops the run when it cannot write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"
#include "doorif/dropfiles/door_types.h"
#include "dropfiles_records.h"
#include "platform/host/run_ended.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;

// One text drop file: its name for node 1, the call that writes it through the door types, and the
// text it should hold. The expected text is a function of the run and not a stored string, so it
// follows whichever caller's records are in the run when it is called.
struct WriterCase {
  const char* fileName;
  void (*write)(hgears::Run&);
  std::function<std::string(hgears::Run&)> expected;
};

// The table that the tests below loop over. Each write lambda captures nothing, which is what lets
// it convert to the plain function pointer in WriterCase. DORINFO1.DEF is written as a single file
// of its door type, the others by running the whole door type, so a type in this table that also
// wrote a second file would fail the directory listing checks.
std::vector<WriterCase> Writers() {
  using hgears::Run;
  return {
      {"DORINFO1.DEF", [](Run& r) { hgears::WriteDoorFile(r, hgears::FindDoorType("QBBS")->files[0]); },
       [](Run& r) { return hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, false); }},
      {"CALLINFO.BBS", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("WC")); },
       [](Run& r) { return hgears::BuildCallinfo(r.call, r.host, r.settings, r.user); }},
      {"USERINFO.TXT", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("UI")); },
       [](Run& r) { return hgears::BuildUserinfo(r.call, r.host); }},
      {"GENERIC.SYS", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("GENERIC")); },
       [](Run& r) { return hgears::BuildGenericSys(r.call, r.host, r.settings); }},
      {"GT-WWIV.BAT", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("WWIVGATE")); },
       [](Run& r) { return hgears::BuildWwivGateBatch(r.call); }},
      {"GT-QBBS.BAT", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("QBBSGATE")); },
       [](Run& r) { return hgears::BuildQbbsGateBatch(r.call); }},
      {"SFDOORS.DAT", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("SF")); },
       [](Run& r) {
         // This builder reads the run's clock, so the expected text equals the file only while the
         // test clock gives the same time to the writer and to this later call.
         return hgears::BuildSfdoorsDat(r.call, r.host, r.settings, r.user, r.Clock());
       }},
      {"CHAIN.TXT", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("WWIV")); },
       [](Run& r) { return hgears::BuildChainTxt(r.call, r.host, r.settings, r.user); }},
      {"BBSINFO.OO", [](Run& r) { hgears::WriteDoorFiles(r, *hgears::FindDoorType("OO")); },
       [](Run& r) { return hgears::BuildBbsinfoOo(r.call, r.host); }},
  };
}

// Replaces the four records and nothing else. The door directory lives in the invocation and
// survives a second Apply, but a change made to the host record, such as another node, is
// overwritten and has to come after this call.
void Apply(const dropfiles_test::Records& records, hgears::Run& run) {
  run.call = records.call;
  run.host = records.host;
  run.settings = records.settings;
  run.user = records.user;
}

// The bare names of what the directory holds, without their paths. A directory iterator gives its
// entries in no fixed order, so they are sorted to make the list comparable.
std::vector<std::string> NamesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each writer gets a fresh run and directory and writes twice, first for the remote caller and
// then for the sysop, so that the second text has to replace the first completely.
TEST(TextDropFileWrite, EachWriterReplacesItsFileInTheDoorDirectory) {
  for (const auto& writer : Writers()) {
    SCOPED_TRACE(writer.fileName);
    testing_support::TestRun t;
    const std::string doorDir = t.dir / "DOORS";
    std::filesystem::create_directory(doorDir);
    t->invocation.doorDirectory = doorDir + "/";
    const std::string path = doorDir + "/" + writer.fileName;
    // A longer file from an earlier door start must not survive past the new end.
    testing_support::WriteFile(path, std::string(5000, 'x') + "\r\n");

    Apply(dropfiles_test::RemoteAnsiCaller(), t.Run());
    writer.write(t.Run());
    EXPECT_EQ(ReadFile(path), writer.expected(t.Run()));

    // The second caller has other names, times and speeds, so a writer that kept the first file or
    // added to it would not match the text built from the records now in the run.
    Apply(dropfiles_test::LocalCaller(), t.Run());
    writer.write(t.Run());
    EXPECT_EQ(ReadFile(path), writer.expected(t.Run()));
    // The exact list also shows that no temporary or second file stays behind.
    EXPECT_EQ(NamesIn(doorDir), std::vector<std::string>{writer.fileName});
  }
}

// The door directory as the command line gives it: empty means the current
// directory (drive C: here, the temp dir); a DOS path finds the host directory
// whatever its case and replaces a drop file spelt in lower case in place.
TEST(TextDropFileWrite, DoorDirectoryEmptyOrInDosForm) {
  for (const auto& writer : Writers()) {
    SCOPED_TRACE(writer.fileName);
    testing_support::TestRun t;
    Apply(dropfiles_test::RemoteAnsiCaller(), t.Run());

    // With no directory given, the file lands in the current directory, which is the run's temp
    // dir; that is why it is read back from there without any DOORS part.
    t->invocation.doorDirectory = "";
    writer.write(t.Run());
    EXPECT_EQ(ReadFile(t.dir / writer.fileName), writer.expected(t.Run()));

    const std::string doorDir = t.dir / "doors";
    std::filesystem::create_directory(doorDir);
    std::string lowerName = writer.fileName;
    // tolower is defined only for unsigned char values and EOF, so the character is cast first, as
    // a plain char may be negative.
    for (char& c : lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    testing_support::WriteFile(doorDir + "/" + lowerName, std::string(5000, 'x'));
    // The directory exists as "doors" and is named here as "DOORS", so the path is found only if
    // its case is ignored. The same goes for the file, which exists in lower case while the writer
    // uses capitals.
    t->invocation.doorDirectory = "C:\\DOORS\\";
    writer.write(t.Run());
    EXPECT_EQ(ReadFile(doorDir + "/" + lowerName), writer.expected(t.Run()));
    // One name in the list, still in lower case, proves that the old file was reused; a writer
    // that ignored it would leave a capital-letter twin beside it.
    EXPECT_EQ(NamesIn(doorDir), std::vector<std::string>{lowerName});
  }
}

TEST(TextDropFileWrite, DorinfoIsNamedByTheNode) {
  testing_support::TestRun t;
  t->invocation.doorDirectory = t.dir.WithSlash();
  Apply(dropfiles_test::RemoteAnsiCaller(), t.Run());
  // Set after Apply, whose host record carries node "1". The node's text goes into the name whole,
  // so "12" gives DORINFO12.DEF with both digits.
  t->host.nodeText = "12";
  hgears::WriteDoorFile(t.Run(), hgears::FindDoorType("RA")->files[0]);
  EXPECT_EQ(ReadFile(t.dir / "DORINFO12.DEF"),
            hgears::BuildDorinfo(t->call, t->host, t->settings, t->user, true));
  EXPECT_FALSE(testing_support::Exists(t.dir / "DORINFO1.DEF"));
}

TEST(TextDropFileWrite, MissingDoorDirectoryStopsTheRun) {
  testing_support::TestRun t;
  t->invocation.doorDirectory = t.dir / "NO-SUCH-DIR" + "/";
  Apply(dropfiles_test::RemoteAnsiCaller(), t.Run());
  try {
    hgears::WriteDoorFiles(t.Run(), *hgears::FindDoorType("WWIV"));
    FAIL() << "no I/O-error stop";
  } catch (const platform::IoFailure& failure) {
    // DOS error 3 is "path not found": the missing directory is reported, not created.
    EXPECT_EQ(failure.DosError(), 3);
  }
}

}  // namespace

namespace {

// The door-type rows of the text drop files call the writers above; RA writes
// its DORINFOn.DEF first, with the board and sysop names upper-cased.
TEST(TextDropFileWrite, DoorTypeRowsWriteTheirFiles) {
  // The rows go by door-type keyword, so several of them can name the same file: QBBS, RBBS and RA
  // all write DORINFO1.DEF, and only RA's text is built with the last argument true.
  struct Row {
    const char* keyword;
    const char* fileName;
    std::function<std::string(hgears::Run&)> expected;
  };
  using hgears::Run;
  const Row rows[] = {
      {"QBBS", "DORINFO1.DEF",
       [](Run& r) { return hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, false); }},
      {"RBBS", "DORINFO1.DEF",
       [](Run& r) { return hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, false); }},
      {"RA", "DORINFO1.DEF",
       [](Run& r) { return hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, true); }},
      {"UI", "USERINFO.TXT", [](Run& r) { return hgears::BuildUserinfo(r.call, r.host); }},
      {"WC", "CALLINFO.BBS",
       [](Run& r) { return hgears::BuildCallinfo(r.call, r.host, r.settings, r.user); }},
      {"GENERIC", "GENERIC.SYS",
       [](Run& r) { return hgears::BuildGenericSys(r.call, r.host, r.settings); }},
      {"WWIVGATE", "GT-WWIV.BAT", [](Run& r) { return hgears::BuildWwivGateBatch(r.call); }},
      {"QBBSGATE", "GT-QBBS.BAT", [](Run& r) { return hgears::BuildQbbsGateBatch(r.call); }},
      {"SF", "SFDOORS.DAT",
       [](Run& r) {
         return hgears::BuildSfdoorsDat(r.call, r.host, r.settings, r.user, r.Clock());
       }},
      {"WWIV", "CHAIN.TXT",
       [](Run& r) { return hgears::BuildChainTxt(r.call, r.host, r.settings, r.user); }},
      {"OO", "BBSINFO.OO", [](Run& r) { return hgears::BuildBbsinfoOo(r.call, r.host); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keyword);
    const hgears::DoorType* type = hgears::FindDoorType(row.keyword);
    // The pointer is used on the next line, so a keyword that is not found must end the test here;
    // EXPECT would go on and dereference null.
    ASSERT_NE(type, nullptr);
    ASSERT_FALSE(type->files.empty());
    testing_support::TestRun t;
    const std::string doorDir = t.dir / "DOORS";
    std::filesystem::create_directory(doorDir);
    t->invocation.doorDirectory = doorDir + "/";
    Apply(dropfiles_test::RemoteAnsiCaller(), t.Run());
    hgears::WriteDoorFile(t.Run(), type->files.front());
    EXPECT_EQ(ReadFile(doorDir + "/" + row.fileName), row.expected(t.Run()));
    // Only the first file was written, so the listing is compared just for types that have a
    // single file. RA has a second one and is left out of this check.
    if (type->files.size() == 1) {
      EXPECT_EQ(NamesIn(doorDir), std::vector<std::string>{row.fileName});
    }
  }
}

}  // namespace
