/*
 * Checks how the settings are read from and written to hgears.cnf, a record of 330 bytes, using
 * real files in a test run's own host directory. The tests compare whole files with the default
 * record that NewFileBytes builds by hand, so a field that moves by one byte shows up. The host
 * directory has to be set before LoadSettings, which creates, replaces, reads or refuses the file;
 * SaveSettings then works from what was loaded. The six-byte real that holds the host version is
 * tested by itself first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "board/layout/real48.h"
#include "doorif/settings/settings_file.h"
#include "platform/host/run_ended.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestRun;
using testing_support::WriteFile;

// Builds the expected file independently of the encoder: spaces throughout, then the bytes that
// differ. The zeros at 0, 80 and 112 are string lengths, so the spaces behind them are unused
// text.
std::string NewFileBytes() {
  std::string bytes(330, ' ');
  auto put = [&](std::size_t offset, std::initializer_list<int> values) {
    for (int v : values) bytes[offset++] = static_cast<char>(v);
  };
  put(0, {0});
  put(66, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  put(80, {0});
  put(112, {0});
  // Words are little-endian: 50, 0 at offset 150 is the security level 50. The 0x85 falls on
  // offset 158 and starts the six bytes of the version 16.0.
  put(144, {1, 0, 1, 1, 0, 0, 50, 0, 2, 0, 1, 0, 0, 1, 0x85, 0, 0, 0, 0, 0, 0, 0, 0});
  put(207, {1, 0});
  put(289, {1, 1, 0});
  return bytes;
}

TEST(Real48, EncodesAndDecodesTheGivenValues) {
  using Bytes = std::array<std::uint8_t, 6>;
  EXPECT_EQ(hgears::EncodeReal48(16.0), (Bytes{0x85, 0, 0, 0, 0, 0}));
  // The first byte is the exponent plus 0x81, the top bit of the last byte the sign, and the
  // leading 1 of the mantissa is implied. 15 is 1.875 * 2^3, hence 0x84, and the fraction .875
  // gives 0x70; with the sign bit set it is 0xF0. An exponent byte of 0 means zero whatever the
  // rest holds.
  EXPECT_EQ(hgears::EncodeReal48(15.0), (Bytes{0x84, 0, 0, 0, 0, 0x70}));
  EXPECT_EQ(hgears::EncodeReal48(0.0), (Bytes{}));
  EXPECT_DOUBLE_EQ(hgears::DecodeReal48({0x85, 0, 0, 0, 0, 0}), 16.0);
  EXPECT_DOUBLE_EQ(hgears::DecodeReal48({0x84, 0, 0, 0, 0, 0x70}), 15.0);
  EXPECT_DOUBLE_EQ(hgears::DecodeReal48({0x84, 0, 0, 0, 0, 0xF0}), -15.0);
  EXPECT_DOUBLE_EQ(hgears::DecodeReal48({0, 1, 2, 3, 4, 5}), 0.0);
  for (double value : {14.9, 15.5, 9.5, -2.25, 1e-30, 123456.789}) {
    // These values mostly have no exact binary form. The stored 39 bits of fraction keep the
    // relative error near 1e-12, inside the tolerance.
    EXPECT_NEAR(hgears::DecodeReal48(hgears::EncodeReal48(value)), value, std::abs(value) * 1e-11)
        << value;
  }
}

TEST(SettingsFile, MissingFileIsCreatedWithTheDefaults) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  hgears::LoadSettings(run.Run());
  EXPECT_EQ(ReadFile(run.HostFile("hgears.cnf")), NewFileBytes());
  EXPECT_EQ(run->settings.standardSecurityLevel, 50);
  EXPECT_DOUBLE_EQ(run->settings.hostVersion, 16.0);
  EXPECT_EQ(run.ConsoleText(), "");  // silently
}

// A short file is made anew, but first kept beside the new one, in place of
// an earlier copy, and the console says so.
TEST(SettingsFile, ShortFilesAreKeptAsBakAndReplacedLongFilesAreReadAndKept) {
  // Empty, one byte, and one byte less than the record: the last pins the limit at exactly 330.
  for (std::size_t size : {0u, 1u, 329u}) {
    TestRun run;
    run->host.hostDirectory = run.HostDir();
    WriteFile(run.HostFile("hgears.cnf"), std::string(size, 'x'));
    WriteFile(run.HostFile("hgears.cnf.bak"), "an earlier copy");
    hgears::LoadSettings(run.Run());
    EXPECT_EQ(ReadFile(run.HostFile("hgears.cnf")), NewFileBytes()) << size;
    EXPECT_EQ(ReadFile(run.HostFile("hgears.cnf.bak")), std::string(size, 'x')) << size;
    EXPECT_EQ(run.ConsoleText(), "HGEARS: " + run.HostDir() + "hgears.cnf is too short to hold the settings (" +
                                     std::to_string(size) + " of 330 bytes);\n        kept as " + run.HostDir() +
                                     "hgears.cnf.bak and made anew with the defaults.\n");
  }
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  std::string record = NewFileBytes();
  // Low byte of the security level; the high byte at 151 stays 0, so the level reads 77.
  record[150] = 77;
  record[165] = 2;  // any non-zero flag is true
  const std::string longFile = record + "trailing bytes";
  WriteFile(run.HostFile("hgears.cnf"), longFile);
  hgears::LoadSettings(run.Run());
  EXPECT_EQ(run->settings.standardSecurityLevel, 77);
  EXPECT_NE(run->settings.capitalize, 0);
  EXPECT_EQ(ReadFile(run.HostFile("hgears.cnf")), longFile);
}

// What the sysop's settings file is, the program does not decide by
// replacing it: a FIFO (which would make the run wait) or a device stops the
// run with a runtime error, and nothing is written.
TEST(SettingsFile, ASettingsFileThatIsNoRegularFileStopsTheRunAndIsKept) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  ASSERT_EQ(::mkfifo(run.HostFile("hgears.cnf").c_str(), 0600), 0);
  try {
    hgears::LoadSettings(run.Run());
    ADD_FAILURE() << "no runtime error";
  } catch (const platform::IoFailure& failure) {
    EXPECT_EQ(failure.Message(), "Runtime error 5 at open (" + run.HostDir() + "hgears.cnf).");
    EXPECT_EQ(failure.Explanation(), "  access denied: " + run.HostDir() + "hgears.cnf (a FIFO)");
  }
  EXPECT_FALSE(testing_support::Exists(run.HostFile("hgears.cnf.bak")));
  struct stat status {};
  ASSERT_EQ(::lstat(run.HostFile("hgears.cnf").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(SettingsFile, SavingKeepsReservedBytesAndStaleStringTails) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  run->host.colourHF = 14;
  std::string record = NewFileBytes();
  // Every reserved byte gets its own offset as value, so that a shifted copy would show as well as
  // a cleared one.
  for (std::size_t i = 66; i < 80; ++i) record[i] = static_cast<char>(i);  // reserved
  record[167] = 'R';
  record[0] = 10;
  std::memcpy(&record[1], "Long Board", 10);
  WriteFile(run.HostFile("hgears.cnf"), record);
  hgears::LoadSettings(run.Run());
  EXPECT_EQ(run->settings.boardName, "Long Board");

  run->settings.boardName = "Short";
  run->settings.lockBaud = 38400;
  hgears::SaveSettings(run.Run());

  // Starting from the old record means that whatever is not changed below, the byte at 167
  // included, must survive the save.
  std::string expected = record;
  expected[0] = 5;
  std::memcpy(&expected[1], "Short", 5);  // "oard" of the old name stays behind the length
  // 38400 is 0x9600, so the low byte 0x00 comes first and 0x96 second.
  expected[148] = static_cast<char>(38400 & 0xFF);
  expected[149] = static_cast<char>(38400 >> 8);
  EXPECT_EQ(ReadFile(run.HostFile("hgears.cnf")), expected);
  EXPECT_EQ(run.Row(22).substr(6, 21), "Saving settings into ");
  EXPECT_NE(run.ConsoleText().find("Saving settings into " + run.HostDir() + "hgears.cnf"),
            std::string::npos);
}

TEST(SettingsFile, DeletedFileIsCreatedAgainOnSave) {
  TestRun run;
  run->host.hostDirectory = run.HostDir();
  hgears::LoadSettings(run.Run());
  // The save has no old record to build on here, so it has to supply the unused bytes itself and
  // still match a new file.
  std::remove(run.HostFile("hgears.cnf").c_str());
  hgears::SaveSettings(run.Run());
  EXPECT_EQ(ReadFile(run.HostFile("hgears.cnf")), NewFileBytes());
}

}  // namespace
