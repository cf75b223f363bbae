#include "doorif/dropfiles/pcboard14.h"

#include <cstdint>

#include "common/integer_rule.h"
#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/dropfiles/pcboard_common.h"
#include "doorif/dropfiles/record_builder.h"
#include "doorif/run.h"

namespace hgears {
namespace {

std::uint8_t AsByte(std::int32_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::string SpeedText(std::uint32_t speed, std::uint32_t portBaud) {
  return portBaud == 0 ? std::string("Local") : common::Decimal(speed);
}

}  // namespace

std::string Pcboard14LastDate(const std::string& lastOnDate) {
  // Characters 7, 8, 1, 2, 4, 5; a short date leaves blanks where it has none.
  std::string date;
  for (std::size_t index : {6, 7, 0, 1, 3, 4}) {
    date += index < lastOnDate.size() ? lastOnDate[index] : ' ';
  }
  return date;
}

std::string BuildPcboard14Sys(const CallState& call, const UserRecord& user,
                              const HostConfig& host, const SysopSettings& settings) {
  RecordBuilder r(kPcboard14SysSize, RecordBuilder::kBlanks);
  r.FlagPair(0, settings.display != 0);
  r.FlagPair(2, settings.printer != 0);
  r.FlagPair(4, settings.pageBell != 0);
  r.FlagPair(6, settings.alarm != 0);
  //  8, 1 blank
  r.FlagPair(9, call.callerBaud > 2400);        // error-correcting connection
  r.Text(11, 1, call.ansi ? "Y" : "N");         // graphics
  r.Text(12, 1, "U");                           // node chat status
  r.Text(13, 5, SpeedText(call.callerBaud, call.portBaud));
  r.Text(18, 5, SpeedText(call.portBaud, call.portBaud));
  r.Word(23, 2);                                // the caller's record in USERS
  r.Text(25, 15, call.firstName);
  r.Text(40, 12, UserText(user.password, 21));
  r.Word(52, AsWord(call.logonMinute));
  r.Word(54, 0);                                // minutes used today
  r.Text(56, 5, call.logonTime);
  r.Word(61, AsWord(call.minutesAllowed));
  r.Word(63, 9999);                             // download kilobytes allowed
  r.Byte(65, 0);                                // conference
  //  66, 10 blanks
  r.Word(76, 0);
  r.Word(78, 0);
  //  80, 4 blanks
  r.Text(84, 25, call.callerName);
  r.Word(109, AsWord(call.minutesLeft));
  r.Byte(111, AsByte(common::IntegerOf(host.nodeText)));  // the number, not its digit
  r.Text(112, 5, "00:00");                      // event time
  r.Text(117, 2, " 0");                         // event active: off
  r.Text(119, 2, "-1");                         // slide event: on
  r.Mbf(121, 0);                                // memorized message number
  r.Text(125, 1, host.portText.empty() ? std::string("0") : host.portText.substr(0, 1));
  //  126, 2 blanks
  return r.Bytes();
}

std::string BuildPcboard14Users(const CallState& call, const UserRecord& user,
                                const SysopSettings& settings) {
  RecordBuilder r(kPcboard14UserSize, RecordBuilder::kBlanks);
  r.Text(0, 25, PcboardSysopName(settings));
  //  25, 24 blanks (the sysop has no city)
  r.Text(49, 12, "SYSOP");
  r.Text(61, 13, call.phoneText);
  r.Text(74, 13, call.phoneText);
  r.Text(87, 6, Pcboard14LastDate(call.lastOnDate));
  r.Text(93, 5, UserText(user.lastOnTime, 6));
  r.Text(98, 1, user.expert != 0 ? "Y" : "N");
  r.Text(99, 1, "N");                           // protocol
  //  100, 1 blank
  r.Text(101, 6, "900901");                     // last file scan
  r.Byte(107, AsByte(settings.standardSecurityLevel));
  r.Word(108, AsWord(user.timesOn));
  r.Byte(110, AsByte(user.screenLength));
  r.Word(111, AsWord(user.uploads));
  r.Word(113, AsWord(user.downloads));
  r.Int64(115, 0);                              // bytes downloaded today
  r.Text(123, 30, std::string(common::kProductName) + " " + std::string(common::kVersion));
  r.Text(153, 30, kPcboardMakerText);
  r.Word(183, 0);                               // elapsed time
  r.Text(185, 6, "900901");                     // expiry date
  r.Byte(191, AsByte(settings.standardSecurityLevel));  // security after expiry
  r.Byte(192, 0);                               // last conference
  //  193, 15 blanks: three conference bit sets
  r.Int64(208, user.downloadKb);
  r.Int64(216, user.uploadKb);
  r.Text(224, 1, "N");                          // delete flag
  r.Repeat(225, 160, '\0');                     // 40 last-message-read numbers, MBF 0
  //  385, 15 blanks
  return SysopThenCallerRecords(r, call, user);
}

std::string BuildPcboard14Dat(const CallState& call, const HostConfig& host,
                              const SysopSettings& settings, const std::string& doorDirectory) {
  TextLines dat;
  auto repeat = [&dat](int count, std::string_view line) {
    for (int i = 0; i < count; ++i) dat.Line(line);
  };
  dat.Line("*** PCBoard Version 14.0 data file ***");               // 1
  dat.Line(PcboardSysopName(settings));                             // 2
  dat.Line("");                                                     // 3
  repeat(2, "-1");                                                  // 4-5
  repeat(18, "110");                                                // 6-23
  repeat(5, "");                                                    // 24-28
  dat.Line(PcboardUsersPath(host, doorDirectory));                  // 29
  dat.Line("CALLER").Line("CNAMES").Line("PWRD").Line("FSEC");      // 30-33
  dat.Line("UPSEC").Line("TCAN").Line("WELCOME").Line("NEWUSER");   // 34-37
  dat.Line("CLOSED").Line("WARNING").Line("EXPIRED");               // 38-40
  dat.Line("USERNET.DAT").Line("CNFN").Line("NEWASK");              // 41-43
  dat.Line("NEWREG").Line("PCBPROT.DAT").Line("DOWNLOAD.TXT");      // 44-46
  dat.Line("SCRIPT0").Line("ANSWER0").Line("PCBML.DAT");            // 47-49
  dat.Line("GROUP").Line("60");                                     // 50-51
  dat.Line("COM" + host.portText);                                  // 52
  dat.Line(PcboardOpeningSpeed(call, settings));                    // 53
  dat.Line(settings.lockBaud != 0 ? "-1" : "0");                    // 54, port locked
  dat.Line("ATZ").Line("ATH1").Line("0");                           // 55-57
  dat.Line(settings.hayes9600 != 0 ? "-1" : "0");                   // 58
  repeat(2, "0");                                                   // 59-60
  dat.Line("-1");                                                   // 61
  repeat(3, "0");                                                   // 62-64
  dat.Line("-1").Line("00:01").Line("23:59");                       // 65-67
  repeat(2, "0");                                                   // 68-69
  dat.Line("-1");                                                   // 70
  repeat(2, "0");                                                   // 71-72
  dat.Line("-1");                                                   // 73
  repeat(5, "0");                                                   // 74-78
  dat.Line("-1");                                                   // 79
  repeat(2, "0");                                                   // 80-81
  repeat(3, "-1");                                                  // 82-84
  dat.Line("0");                                                    // 85
  repeat(2, "-1");                                                  // 86-87
  // The opposite test to PCBOARD.SYS offset 9: on at 2400 and below.
  dat.Line(call.callerBaud <= 2400 ? "-1" : "0");                   // 88
  dat.Line("5");                                                    // 89
  dat.Line(host.userBaseDirectory.empty() ? "0" : "-1");            // 90
  dat.Line(host.nodeText);                                          // 91
  dat.Line("10").Line("15");                                        // 92-93
  dat.Line(settings.boardName);                                     // 94
  repeat(12, "");                                                   // 95-106
  dat.Line("X").Line("0").Line("99").Line("37");                    // 107-110
  repeat(2, "0");                                                   // 111-112
  dat.Line("00:00").Line("5");                                      // 113-114
  repeat(2, "0");                                                   // 115-116
  dat.Line("8");                                                    // 117
  repeat(2, "0");                                                   // 118-119
  dat.Line("300");                                                  // 120
  repeat(30, "9");                                                  // 121-150
  dat.Line("10").Line("0");                                         // 151-152
  return dat.Bytes();
}

void WritePcboard14(Run& run) {
  const std::string& doorDirectory = run.invocation.doorDirectory;
  const std::string sys = BuildPcboard14Sys(run.call, run.user, run.host, run.settings);
  const std::string users = BuildPcboard14Users(run.call, run.user, run.settings);
  const std::string dat = BuildPcboard14Dat(run.call, run.host, run.settings, doorDirectory);
  // In this order: a failure on USERS leaves PCBOARD.SYS complete and an
  // earlier PCBOARD.DAT as it was.
  WriteDropFile(run, "PCBOARD.SYS", sys);
  WriteDropFile(run, "USERS", users);
  WriteDropFile(run, "PCBOARD.DAT", dat);
}

}  // namespace hgears
