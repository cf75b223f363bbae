// The PCBoard writers and EXITINFO.BBS on disk: where the files land, that a
// second run replaces them, and what a failure on USERS leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "binary_drop_fixture.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/door_types.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"
#include "support/test_run.h"

namespace {

using namespace binary_drop_fixture;
using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TestRun;
using testing_support::WriteFile;

// Copies the caller's records into the run and sets the test clock to the caller's own time, so a
// test can hand the same c and c.now to a Build function and compare the result with the file. The
// door directory is passed on as it stands; tests that name one end it with a slash.
void Load(TestRun& t, const Caller& c, const std::string& doorDirectory) {
  t->call = c.call;
  t->user = c.user;
  t->settings = c.settings;
  t->host = c.host;
  t->invocation.doorDirectory = doorDirectory;
  t.clock.Set(c.now);
}

// Counts CR LF pairs, so text after the last pair adds nothing: "a\r\nb" gives 1. Each search
// resumes two characters on, past the pair just found.
std::size_t LineCount(const std::string& text) {
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

struct PcboardWriter {
  const char* keyword;
  std::size_t userFileSize;
  std::size_t datLines;
  std::size_t usersPathLine;  // 1-based line of PCBOARD.DAT naming USERS
};
const PcboardWriter kWriters[] = {{"12", 512, 136, 22}, {"14", 800, 152, 29}};

// Skips number - 1 line ends and returns what stands before the next one, without its CR LF;
// number 1 skips none. The text must hold at least that many complete lines.
std::string DatLine(const std::string& dat, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t i = 1; i < number; ++i) start = dat.find("\r\n", start) + 2;
  return dat.substr(start, dat.find("\r\n", start) - start);
}

// The result of the lookup is dereferenced at once, so the keyword has to be one that FindDoorType
// knows.
void RunDoorType(TestRun& t, const char* keyword) {
  hgears::WriteDoorFiles(t.Run(), *hgears::FindDoorType(keyword));
}

TEST(PcboardFiles, WrittenIntoTheDoorDirectoryAndReplacedOnTheNextRun) {
  for (const auto& w : kWriters) {
    TestRun t;
    const std::string door = t.dir / "DOOR";
    std::filesystem::create_directory(door);
    Caller c = RemoteCaller();
    Load(t, c, door + "/");
    // An earlier run's longer files are truncated, never appended to.
    for (const char* name : {"PCBOARD.SYS", "USERS", "PCBOARD.DAT"})
      WriteFile(door + "/" + name, std::string(2000, 'x'));
    RunDoorType(t, w.keyword);

    const std::string sys = ReadFile(door + "/PCBOARD.SYS");
    const std::string users = ReadFile(door + "/USERS");
    const std::string dat = ReadFile(door + "/PCBOARD.DAT");
    EXPECT_EQ(sys.size(), 128u) << w.keyword;
    EXPECT_EQ(users.size(), w.userFileSize) << w.keyword;
    EXPECT_EQ(LineCount(dat), w.datLines) << w.keyword;
    EXPECT_EQ(dat.substr(dat.size() - 2), "\r\n");
    EXPECT_EQ(DatLine(dat, w.usersPathLine), door + "/USERS") << w.keyword;
    // Version 12's PCBOARD.SYS is built with the time, version 14's with the host configuration
    // instead, so the two need separate comparisons.
    if (std::string(w.keyword) == "12") {
      EXPECT_EQ(sys, hgears::BuildPcboard12Sys(c.call, c.user, c.settings, c.now));
      EXPECT_EQ(users, hgears::BuildPcboard12Users(c.call, c.user, c.settings));
      EXPECT_EQ(dat, hgears::BuildPcboard12Dat(c.call, c.host, c.settings, door + "/"));
    } else {
      EXPECT_EQ(sys, hgears::BuildPcboard14Sys(c.call, c.user, c.host, c.settings));
      EXPECT_EQ(users, hgears::BuildPcboard14Users(c.call, c.user, c.settings));
      EXPECT_EQ(dat, hgears::BuildPcboard14Dat(c.call, c.host, c.settings, door + "/"));
    }
  }
}

TEST(PcboardFiles, EmptyDoorDirectoryMeansTheCurrentDirectory) {
  for (const auto& w : kWriters) {
    TestRun t;
    Load(t, LocalCaller(), "");
    // Load has just copied the caller's host record in, so the current directory is set after it;
    // the other order would lose the value.
    t->host.currentDirectory = t->Files().CurrentDirectory();  // C:\ (drive C: is the temp dir)
    // The expected path "C:\USERS" needs exactly one backslash before the name: a drive's root
    // already ends in one, other directories do not.
    if (t->host.currentDirectory.back() != '\\') t->host.currentDirectory += '\\';
    RunDoorType(t, w.keyword);
    for (const char* name : {"PCBOARD.SYS", "USERS", "PCBOARD.DAT"})
      EXPECT_TRUE(Exists(t.dir / name)) << w.keyword << " " << name;
    EXPECT_EQ(DatLine(ReadFile(t.dir / "PCBOARD.DAT"), w.usersPathLine), "C:\\USERS") << w.keyword;
  }
}

TEST(PcboardFiles, Pcboard12ReadsTheClockOnce) {
  TestRun t;
  const std::string door = t.dir.WithSlash();
  Load(t, RemoteCaller(), door);
  t.clock.SetTime(13, 5, 9);
  // A reading gives the current time and then moves the clock on by one second, so a second
  // reading inside the writer would show.
  t.clock.AdvanceOnRead(1000);
  hgears::WriteDoorFiles(t.Run(), *hgears::FindDoorType("12"));
  EXPECT_EQ(ReadFile(door + "PCBOARD.SYS").substr(80, 4), Bytes({0x00, 0x05, 0x38, 0x90}));
  // The writer's single reading took the second from 9 to 10, which this call returns; after two
  // readings it would be 11.
  EXPECT_EQ(t.clock.Now().second, 10);  // one reading before this one
}

TEST(PcboardFiles, UsersThatCannotBeCreatedStopsTheRunAfterACompletePcboardSys) {
  for (const auto& w : kWriters) {
    TestRun t;
    const std::string door = t.dir.WithSlash();
    Caller c = RemoteCaller();
    Load(t, c, door);
    // A directory that already bears the name makes creating the file USERS fail, while
    // PCBOARD.SYS, written before it, is not hindered.
    std::filesystem::create_directory(door + "USERS");
    WriteFile(door + "PCBOARD.DAT", "an earlier run's file\r\n");
    try {
      RunDoorType(t, w.keyword);
      // ADD_FAILURE records the failure and goes on; FAIL would return from the test and leave the
      // other version untried.
      ADD_FAILURE() << w.keyword << ": the run went on";
    } catch (const platform::IoFailure& failure) {
      EXPECT_EQ(failure.DosError(), 5) << w.keyword;  // access denied
      EXPECT_NE(failure.path.find("USERS"), std::string::npos) << failure.path;
    }
    const std::string expectedSys = std::string(w.keyword) == "12"
                                        ? hgears::BuildPcboard12Sys(c.call, c.user, c.settings, c.now)
                                        : hgears::BuildPcboard14Sys(c.call, c.user, c.host, c.settings);
    EXPECT_EQ(ReadFile(door + "PCBOARD.SYS"), expectedSys) << w.keyword;
    // PCBOARD.DAT comes after USERS, so the stop leaves the earlier run's file as it was.
    EXPECT_EQ(ReadFile(door + "PCBOARD.DAT"), "an earlier run's file\r\n") << w.keyword;
  }
}

TEST(ExitinfoFile, RemoteAccessWritesDorinfoThenExitinfo) {
  TestRun t;
  const std::string door = t.dir.WithSlash();
  Caller c = RemoteCaller();
  Load(t, c, door);
  WriteFile(door + "EXITINFO.BBS", std::string(3000, 'x'));
  RunDoorType(t, "RA");
  EXPECT_EQ(ReadFile(door + "EXITINFO.BBS"), hgears::BuildExitinfo(c.call, c.user, c.settings, c.now));
  EXPECT_TRUE(Exists(door + "DORINFO3.DEF"));
}

TEST(ExitinfoFile, MissingDoorDirectoryIsTheIoErrorStop) {
  TestRun t;
  Load(t, RemoteCaller(), t.dir / "NOWHERE" + "/");
  try {
    // Writes the second of RA's files alone; the whole door type would already stop at DORINFO,
    // the first one, and never reach EXITINFO.BBS.
    hgears::WriteDoorFile(t.Run(), hgears::FindDoorType("RA")->files[1]);
    ADD_FAILURE() << "the run went on";
  } catch (const platform::IoFailure& failure) {
    EXPECT_EQ(failure.DosError(), 3);  // path not found
  }
}

}  // namespace
