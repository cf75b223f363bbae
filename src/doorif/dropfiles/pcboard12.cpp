#include "doorif/dropfiles/pcboard12.h"

#include <cstdint>

#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/dropfiles/pcboard_common.h"
#include "doorif/dropfiles/record_builder.h"
#include "doorif/run.h"

namespace hgears {

std::string BuildPcboard12Sys(const CallState& call, const UserRecord& user,
                              const SysopSettings& settings, const platform::DateTime& now) {
  // Seconds are formed in 32 bits from the 16-bit minutes.
  const std::int32_t logonSeconds = std::int32_t{call.logonMinute} * 60;
  const std::int32_t allowedSeconds = std::int32_t{call.minutesAllowed} * 60;
  const std::int32_t secondOfDay = (now.hour * 60 + now.minute) * 60 + now.second;

  RecordBuilder r(kPcboard12SysSize, RecordBuilder::kBlanks);
  r.FlagPair(0, settings.display != 0);
  r.FlagPair(2, settings.printer != 0);
  r.FlagPair(4, settings.pageBell != 0);
  r.FlagPair(6, settings.alarm != 0);
  //  8, 2 blanks
  r.Text(10, 4, call.callerBaud == 0 ? "Loca" : common::Decimal(call.callerBaud));
  r.Text(14, 27, call.callerName);
  r.Text(41, 15, call.firstName);
  r.FlagPair(56, call.ansi);
  r.Text(58, 12, UserText(user.password, 21));
  r.Word(70, 2);                    // the caller's record in USERS
  r.Mbf(72, logonSeconds);
  r.Mbf(76, allowedSeconds);
  r.Mbf(80, secondOfDay);
  r.Text(84, 5, call.logonTime);
  r.Repeat(89, 22, '\0');           // eleven integers 0
  r.Int64(111, 9999);
  r.Word(119, 0);
  //  121, 4 blanks
  r.FlagPair(125, call.callerBaud > 2400);  // error-correcting connection
  r.Text(127, 1, "U");
  return r.Bytes();
}

std::string BuildPcboard12Users(const CallState& call, const UserRecord& user,
                                const SysopSettings& settings) {
  RecordBuilder r(kPcboard12UserSize, RecordBuilder::kBlanks);
  r.Text(0, 25, PcboardSysopName(settings));
  r.Text(25, 24, "Home Sweet Home");
  r.Text(49, 12, "SYSOP");
  r.Text(61, 13, call.phoneText);
  r.Text(74, 13, call.phoneText);
  r.Text(87, 8, call.lastOnDate);
  r.Text(95, 5, UserText(user.lastOnTime, 6));
  r.Text(100, 1, user.expert != 0 ? "Y" : "N");
  r.Text(101, 1, "N");
  r.Text(102, 9, "100000000");
  r.Text(111, 1, "1");
  r.Text(112, 1, "N");
  r.Text(113, 6, "900901");
  r.Word(119, AsWord(settings.standardSecurityLevel));
  r.Word(121, AsWord(user.timesOn));
  r.Word(123, AsWord(user.screenLength));
  r.Repeat(125, 20, '\0');          // ten integers 0
  r.Word(145, AsWord(user.uploads));
  r.Word(147, AsWord(user.downloads));
  r.Word(149, 0);
  r.Text(151, 1, "N");
  r.Text(152, 6, "900901");
  r.Word(158, 1);
  r.Text(160, 9, "100000000");
  r.Int64(169, 9999);
  r.Text(177, 30, std::string(common::kProductName) + " " + std::string(common::kVersion));
  r.Text(207, 30, kPcboardMakerText);
  //  237, 19 blanks
  return SysopThenCallerRecords(r, call, user);
}

std::string BuildPcboard12Dat(const CallState& call, const HostConfig& host,
                              const SysopSettings& settings, const std::string& doorDirectory) {
  TextLines dat;
  auto repeat = [&dat](int count, std::string_view line) {
    for (int i = 0; i < count; ++i) dat.Line(line);
  };
  dat.Line("*** PCBoard Version 12.1 data file ***");               // 1
  dat.Line(PcboardSysopName(settings));                             // 2
  dat.Line("");                                                     // 3
  dat.Line("-1");                                                   // 4
  repeat(12, "110");                                                // 5-16
  dat.Line("MSGS").Line("CALLER").Line("\\").Line("WELCOME");       // 17-20
  dat.Line("NEWUSER");                                              // 21
  dat.Line(PcboardUsersPath(host, doorDirectory));                  // 22
  dat.Line("CNAMES").Line("FSEC").Line("PWRD").Line("TCAN");        // 23-26
  dat.Line("REMOTE").Line("ANSWER").Line("NEWREG").Line("DOORS");   // 27-30
  dat.Line("NEWS").Line("USERNET.DAT").Line("DOWNLOAD.TXT");        // 31-33
  repeat(7, "");                                                    // 34-40
  dat.Line("60").Line("ATZ").Line("ATH1");                          // 41-43
  dat.Line("COM" + host.portText);                                  // 44
  dat.Line(PcboardOpeningSpeed(call, settings));                    // 45
  dat.Line("-1");                                                   // 46, locked or not
  dat.Line("00:01").Line("23:59");                                  // 47-48
  repeat(30, "0");                                                  // 49-78
  dat.Line("1");                                                    // 79
  repeat(4, "0");                                                   // 80-83
  dat.Line("-1");                                                   // 84
  repeat(4, "0");                                                   // 85-88
  dat.Line("");                                                     // 89
  repeat(2, "0");                                                   // 90-91
  dat.Line("00:00").Line("99").Line("00").Line("37");               // 92-95
  dat.Line(host.userBaseDirectory.empty() ? "0" : "-1");            // 96
  dat.Line(host.nodeText);                                          // 97
  dat.Line("0");                                                    // 98
  repeat(10, "");                                                   // 99-108
  dat.Line("Leave a comment for the sysop [Y/N]?");                 // 109
  dat.Line(settings.boardName);                                     // 110
  dat.Line("1").Line("-1").Line("32");                              // 111-113
  repeat(3, "-1");                                                  // 114-116
  repeat(2, "0");                                                   // 117-118
  dat.Line("-1").Line("8");                                         // 119-120
  repeat(4, "0");                                                   // 121-124
  dat.Line("-1");                                                   // 125
  repeat(3, "0");                                                   // 126-128
  dat.Line("-1").Line("100");                                       // 129-130
  repeat(2, "0");                                                   // 131-132
  dat.Line("20");                                                   // 133
  repeat(2, "0");                                                   // 134-135
  dat.Line("");                                                     // 136
  return dat.Bytes();
}

void WritePcboard12(Run& run) {
  const platform::DateTime now = run.Clock().Now();
  const std::string& doorDirectory = run.invocation.doorDirectory;
  const std::string sys = BuildPcboard12Sys(run.call, run.user, run.settings, now);
  const std::string users = BuildPcboard12Users(run.call, run.user, run.settings);
  const std::string dat = BuildPcboard12Dat(run.call, run.host, run.settings, doorDirectory);
  // In this order: a failure on USERS leaves PCBOARD.SYS complete and an
  // earlier PCBOARD.DAT as it was.
  WriteDropFile(run, "PCBOARD.SYS", sys);
  WriteDropFile(run, "USERS", users);
  WriteDropFile(run, "PCBOARD.DAT", dat);
}

}  // namespace hgears
