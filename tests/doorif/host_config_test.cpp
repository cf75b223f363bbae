/*
 * Checks how the host's GT.CNF, found through GTPATH, becomes the run's host configuration. Each
 * test writes the file into a fresh run, loads it and reads the fields of run->host; the
 * environment has to be changed before the load. Unusable values give defaults and do not stop the
 * load, but a missing GTPATH or GT.CNF ends the run with code 1 and a console message.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "doorif/flow/host_config_loader.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"
#include "support/test_run.h"

namespace {

using testing_support::TestRun;
using testing_support::WriteFile;

void Load(TestRun& run) { hgears::LoadHostConfig(run.Run()); }

TEST(HostConfig, ReadsTheKeysByTheLineRule) {
  TestRun run;
  WriteFile(run.HostFile("GT.CNF"),
            "CM 1 \r\nLO C:\\GT\\LOGS\r\nLR\r\nLN 3\r\ncm 4\r\nHF 12\r\nHF 14\r\nOF x\r\n"
            "WR  9\r\nWF 11\r\nCF $F\r\nWU -1\r\nX\r\n\r\nZZ ignored\r\n");
  Load(run);
  const auto& host = run->host;
  EXPECT_EQ(host.hostDirectory, run.HostDir());  // GTPATH in host form gets "/"
  EXPECT_EQ(host.portText, "1 ");                // trailing blanks stay
  // The blank kept in "1 " means that the text does not read as a number, hence 0; the lower-case
  // "cm 4" line changes neither field.
  EXPECT_EQ(host.portNumber, 0);
  EXPECT_EQ(host.hostLogDirectory, "C:\\GT\\LOGS\\");
  EXPECT_EQ(host.userBaseDirectory, "");  // "LR" alone: empty
  // The node is the LN value plus one: 3 gives "4".
  EXPECT_EQ(host.nodeText, "4");
  EXPECT_EQ(host.colourHF, 14);  // the later line wins
  EXPECT_EQ(host.colourOF, 0);
  EXPECT_EQ(host.colourWR, 9);
  EXPECT_EQ(host.colourWF, 11);
  // A dollar sign marks hexadecimal, so $F is 15.
  EXPECT_EQ(host.colourCF, 15);
  EXPECT_EQ(host.colourWU, -1);
}

TEST(HostConfig, NodeText) {
  // An LN that is not a number, or no LN at all, counts as 0 and gives node "1".
  for (auto [value, node] : {std::pair{"LN 0", "1"}, {"LN 3", "4"}, {"LN x", "1"}, {"", "1"}}) {
    TestRun run;
    WriteFile(run.HostFile("GT.CNF"), std::string(value) + "\r\n");
    Load(run);
    EXPECT_EQ(run->host.nodeText, node) << value;
  }
}

TEST(HostConfig, DosFormGtPathOnAMappedDriveAndLowerCaseName) {
  for (const char* gtPath : {"C:\\GT", "C:\\GT\\", "c:\\gt"}) {
    TestRun run;
    run.environment.Set("GTPATH", gtPath);
    WriteFile(run.HostFile("gt.cnf"), "CM 2\r\n");
    Load(run);
    EXPECT_EQ(run->host.hostDirectory, std::string(gtPath).back() == '\\'
                                           ? std::string(gtPath)
                                           : std::string(gtPath) + "\\");
    EXPECT_EQ(run->host.portNumber, 2);
  }
}

TEST(HostConfig, CurrentDirectoryOnAMappedDrive) {
  TestRun run;
  WriteFile(run.HostFile("GT.CNF"), "");
  Load(run);
  EXPECT_EQ(run->host.currentDirectory, "C:\\");  // the working directory is the root of C:
}

TEST(HostConfig, MissingGtPathOrGtCnf) {
  {
    TestRun run;
    // An empty value is treated like a variable that is not set.
    run.environment.Set("GTPATH", "");
    try {
      Load(run);
      FAIL();
    } catch (const platform::RunEnded& end) {
      EXPECT_EQ(end.code, 1);
    }
    EXPECT_EQ(run.ConsoleText(),
              "\nGTPATH is not SET.  SET GTPATH=<gt directory> before continuing.\n");
  }
  {
    TestRun run;
    try {
      Load(run);
      FAIL();
    } catch (const platform::RunEnded& end) {
      EXPECT_EQ(end.code, 1);
    }
    EXPECT_EQ(run.ConsoleText(), "Hatchgear ERROR:  Cannot access " + run.HostDir() + "gt.cnf\n"
                                 "  file not found: " + run.HostDir() + "gt.cnf\n");
  }
}

TEST(HostConfig, AnyBytesInGtCnf) {
  TestRun run;
  std::string junk(10000, 'A');
  // The explicit length keeps the NULs; without it the string would end at the first one.
  junk += std::string("\0\0CM\0\x1b[2J\nLN 99999999999\r\nHF\xff\xfe\n", 28);
  WriteFile(run.HostFile("GT.CNF"), junk);
  Load(run);
  EXPECT_EQ(run->host.nodeText, "1");
}

}  // namespace
