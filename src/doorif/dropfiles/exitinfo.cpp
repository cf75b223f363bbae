#include "doorif/dropfiles/exitinfo.h"

#include <cstdint>

#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/dropfiles/record_builder.h"
#include "doorif/run.h"

namespace hgears {
namespace {

std::string IdentificationText() {
  return std::string(common::kProductName) + " " + std::string(common::kVersion) +
         " door interface for GT Power";
}

}  // namespace

std::string ExitinfoDateText(const platform::DateTime& today) {
  const int year = ((today.year % 100) + 100) % 100;
  return common::Decimal(today.month) + "/" + common::Decimal(today.day) + "/" +
         static_cast<char>('0' + year / 10) + static_cast<char>('0' + year % 10);
}

std::string BuildExitinfo(const CallState& call, const UserRecord& user,
                          const SysopSettings& settings, const platform::DateTime& today) {
  const std::string date = ExitinfoDateText(today);
  const std::string password = UserText(user.password, 21);
  // Seconds from minutes are formed in 32 bits (a logon at 23:59 is 86340).
  const std::int32_t logonSecond = std::int32_t{call.logonMinute} * 60;

  RecordBuilder r(kExitinfoSize, RecordBuilder::kZeros);
  // System part.
  r.Word(0, SaturatedWord(call.callerBaud));
  r.Long(2, 1000);                                   // total calls of the system
  r.LengthPrefixed(6, 35, "unknown");                // last caller
  //  42, 128 bytes reserved
  // Time-log part.
  r.LengthPrefixed(170, 8, date);                    // start date
  r.Words(179, 24, 5);                               // busy count per hour
  r.Words(227, 7, 5);                                // busy count per weekday
  // User part.
  r.LengthPrefixed(241, 35, call.callerName);
  r.LengthPrefixed(277, 25, UserText(user.city, 31));
  r.LengthPrefixed(303, 15, password);
  r.LengthPrefixed(319, 12, call.phoneText);         // data phone
  r.LengthPrefixed(332, 12, call.phoneText);         // home phone
  r.LengthPrefixed(345, 5, UserText(user.lastOnTime, 6));
  r.LengthPrefixed(351, 8, call.lastOnDate);
  r.Byte(360, call.ansi ? 14 : 6);                   // attributes; 8 marks ANSI
  //  361, 4 bytes user flags; 365 credit; 367 pending; 369 posted; 371 high read: 0
  r.Word(373, AsWord(settings.standardSecurityLevel));
  r.Word(375, AsWord(user.timesOn));
  r.Word(377, AsWord(user.uploads));
  r.Word(379, AsWord(user.downloads));
  r.Word(381, AsWord(user.uploadKb));
  r.Word(383, AsWord(user.downloadKb));
  //  385 kilobytes today; 387 minutes today: 0
  r.Word(389, AsWord(user.screenLength));
  //  391 last password change; 392 second attributes; 393 group: 0
  r.Word(394, 1);                                    // extended record number
  //  396, 3 bytes reserved
  // Event part.
  r.Byte(399, 2);                                    // event status
  r.LengthPrefixed(400, 5, call.clockTime);          // event start time
  //  406 errorlevel; 407 days; 408 forced: 0
  r.LengthPrefixed(409, 8, date);                    // event last run
  // The call.
  //  418 net mail; 419 echo mail: 0
  r.LengthPrefixed(420, 5, call.logonTime);
  r.LengthPrefixed(426, 8, date);                    // logon date
  r.Word(435, AsWord(call.minutesLeft));             // minutes allowed
  r.Long(437, static_cast<std::uint32_t>(logonSecond));
  //  441 credit: 0
  r.Word(445, 1);                                    // user record number
  //  447 read-through; 449 page times: 0
  r.Word(451, 9999);                                 // download limit
  r.LengthPrefixed(453, 5, call.clockTime);          // time the file was made
  r.LengthPrefixed(459, 15, password);               // logon password
  //  475 wants chat; 476 deducted time: 0
  //  478, 50 empty string[8] menu stack; 928 stack pointer: 0
  // Extended user part.
  r.LengthPrefixed(929, 35, call.callerName);        // handle
  r.LengthPrefixed(965, 80, IdentificationText());   // comment
  r.LengthPrefixed(1046, 8, UserText(user.extraText, 9));  // first-call date
  //  1055, 25 bytes combined flags: 0
  r.LengthPrefixed(1080, 8, "01/01/70");             // birth date
  r.LengthPrefixed(1089, 8, "01/01/70");             // subscription date
  r.Byte(1098, 80);                                  // screen width
  //  1099, 83 bytes reserved
  r.Byte(1182, call.callerBaud > 2400 ? 1 : 0);      // error-free connection
  //  1183 sysop next; 1184 EMSI session; 1185, 5 empty string[40] EMSI texts;
  //  1390 to 1392 held attributes and length; 1393, 100 bytes reserved: 0
  return r.Bytes();
}

void WriteExitinfo(Run& run) {
  const platform::DateTime today = run.Clock().Now();
  WriteDropFile(run, "EXITINFO.BBS", BuildExitinfo(run.call, run.user, run.settings, today));
}

}  // namespace hgears
