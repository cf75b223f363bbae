// Before a door starts: what DOOR32.SYS and BBSDEV.DRP say of the caller's
// line against the line the door gets, the files found in any letter case.
#include "doorif/runner/line_check.h"

#include <gtest/gtest.h>

#include "platform/host/file_system.h"
#include "support/temp_dir.h"

namespace {

using hgears::DoorLine;

// The descriptor goes in twice, as a number and as text: Socket(3) holds 3 and "fd:3".
DoorLine Socket(int fd) { return {DoorLine::Kind::kSocket, fd, "fd:" + std::to_string(fd)}; }
DoorLine Device() { return {DoorLine::Kind::kDevice, 5, "/dev/ttyS1"}; }
// A value-initialised DoorLine has to go on meaning a local call; the rows below that use it
// expect "this is a local call" or agreement with a local drop file.
DoorLine Local() { return {}; }

struct Case {
  const char* file;
  // DOOR32.SYS gives the comm type on its first line and the handle on its second; BBSDEV.DRP
  // gives the type on its second line and the descriptor on its third.
  const char* bytes;
  DoorLine line;
  const char* said;  // null: they agree
};

TEST(LineCheck, TheDropFilesLineAgainstTheDoorsLine) {
  // "stdio" agrees with a device and with a socket alike and is a mismatch only for a local call.
  // A file cut short, such as "2" without a handle, counts as a mismatch, not as agreement.
  const Case cases[] = {
      {"DOOR32.SYS", "2\r\n3\r\n2400\r\n", Socket(3), nullptr},
      {"door32.sys", "2\r\n4\r\n2400\r\n", Socket(3),
       "DOOR32.SYS says a socket at handle 4 (comm type 2), but the caller's line is the socket at descriptor 3"},
      {"DOOR32.SYS", "0\r\n0\r\n0\r\n", Local(), nullptr},
      {"DOOR32.SYS", "0\r\n0\r\n0\r\n", Socket(3), "DOOR32.SYS says a local call (comm type 0)"},
      {"DOOR32.SYS", "1\r\n2\r\n2400\r\n", Device(), nullptr},
      {"DOOR32.SYS", "1\r\n2\r\n2400\r\n", Local(),
       "DOOR32.SYS says a serial line (comm type 1), but this is a local call"},
      {"DOOR32.SYS", "2\r\n", Socket(3), "DOOR32.SYS cannot be read for its comm type and handle"},
      {"BBSDEV.DRP", "1.0\r\nsocket\r\n3\r\nJOHN\r\n", Socket(3), nullptr},
      {"Bbsdev.Drp", "1.0\r\nsocket\r\n7\r\nJOHN\r\n", Socket(3), "BBSDEV.DRP says a socket at descriptor 7"},
      {"BBSDEV.DRP", "1.0\r\nstdio\r\n\r\nJOHN\r\n", Device(), nullptr},
      {"BBSDEV.DRP", "1.0\r\nstdio\r\n\r\nJOHN\r\n", Socket(3), nullptr},
      {"BBSDEV.DRP", "1.0\r\nstdio\r\n\r\nJOHN\r\n", Local(), "BBSDEV.DRP says the line on standard input and output"},
      {"BBSDEV.DRP", "1.0\r\nlocal\r\n\r\nJOHN\r\n", Local(), nullptr},
      {"BBSDEV.DRP", "1.0\r\nmodem\r\n\r\n", Device(), "BBSDEV.DRP says communications type \"modem\""},
      {"BBSDEV.DRP", "1.0\r\n", Device(), "BBSDEV.DRP cannot be read for its communications type"},
  };
  for (const Case& c : cases) {
    // A directory for each row, so that the drop file of one row is not found by the next.
    testing_support::TempDir dir;
    testing_support::WriteFile(dir / c.file, c.bytes);
    const platform::FileSystem files({}, dir.Path().string());
    const auto mismatch = hgears::LineMismatch(files, dir.Path().string(), c.line);
    if (c.said == nullptr) {
      EXPECT_FALSE(mismatch) << c.file << " " << c.bytes << ": " << mismatch.value_or("");
    } else {
      // ASSERT, not EXPECT: the lines below dereference the optional.
      ASSERT_TRUE(mismatch) << c.file << " " << c.bytes;
      // Only a part of the message is compared, so a row may give just its beginning.
      EXPECT_NE(mismatch->find(c.said), std::string::npos) << *mismatch;
      EXPECT_NE(mismatch->find(": the door is not started"), std::string::npos) << *mismatch;
    }
  }
}

TEST(LineCheck, NoDropFileThatNamesTheLineIsNoMismatch) {
  testing_support::TempDir dir;
  // Built before the drop file is written and used again after it: the second search has to see a
  // file that was not there at first.
  const platform::FileSystem files({}, dir.Path().string());
  EXPECT_FALSE(hgears::LineMismatch(files, dir.Path().string(), Socket(3)));
  EXPECT_FALSE(hgears::FindBbsdevDrp(files, dir.Path().string()));
  testing_support::WriteFile(dir / "bbsdev.drp", "1.0\r\n");
  EXPECT_EQ(hgears::FindBbsdevDrp(files, dir.Path().string()), dir / "bbsdev.drp");
}

}  // namespace
