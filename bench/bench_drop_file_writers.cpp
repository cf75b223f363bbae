// Time to form each drop file's bytes for one caller, in process: the part of
// a door start that the layout tables drive. Each format is built many times
// and the median of several rounds is kept, in microseconds per file.
//
//   bench_drop_file_writers [rounds]   (default 9)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "doorif/dropfiles/bbsinfo_oo.h"
#include "doorif/dropfiles/callinfo.h"
#include "doorif/dropfiles/chain_txt.h"
#include "doorif/dropfiles/door32_sys.h"
#include "doorif/dropfiles/door_sys.h"
#include "doorif/dropfiles/dorinfo.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/gateway_batch.h"
#include "doorif/dropfiles/generic_sys.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"
#include "doorif/dropfiles/sfdoors_dat.h"
#include "doorif/dropfiles/userinfo.h"

namespace {

// A clock that never moves: the benchmark times the writers, not the host's clock.
class StillClock : public platform::Clock {
 public:
  // The same moment as `now` in main, so the format that is handed a clock works with the same
  // time as those that are handed a date.
  platform::DateTime Now() override { return {1991, 12, 21, 6, 14, 10, 9, 0}; }
  void Sleep(std::chrono::milliseconds) override {}
};

// Fills the text up to the width with NUL bytes: "JOHN DOE" at width 31 is 8 characters and 23
// NULs. A text longer than the width would be cut.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, '\0');
  return text;
}

// One caller's data, filled in once and passed by reference to every builder. A builder that
// changed it would alter the input of all later calls and formats.
struct Records {
  hgears::CallState call;
  hgears::HostConfig host;
  hgears::SysopSettings settings;
  hgears::UserRecord user;
  StillClock clock;

  Records() {
    call.firstName = "John";
    call.lastName = "Doe";
    call.callerName = "JOHN DOE";
    call.callerBaud = 14400;
    call.portBaud = 19200;
    call.ansi = true;
    // The times agree with each other: 45 minutes left and 10 used make the 55 allowed, and a
    // logon at 14:00, minute 14 * 60 = 840, plus 10 minutes gives the 2:10 of clockTime and the
    // 14:10 of the clock.
    call.minutesAllowed = 55;
    call.minutesLeft = 45;
    call.minutesUsed = 10;
    call.logonTime = "14:00";
    call.logonMinute = 840;
    call.clockTime = " 2:10";
    call.phoneText = "555-123-4567";
    call.lastOnDate = "12/20/91";
    call.recordNumber = 3;
    host.hostDirectory = "C:\\GT\\";
    host.currentDirectory = "C:\\";
    host.portText = "2";
    host.portNumber = 2;
    settings.boardName = "The Hatch";
    settings.sysopFirstName = "Ada";
    settings.sysopLastName = "Byron";
    // The text fields of the user record are padded with NULs to a set width, while those of the
    // call state above are plain strings.
    user.name = Padded("JOHN DOE", 31);
    user.extraText = Padded("01/15/90", 15);
    user.lastOnTime = Padded("21:30", 10);
    user.city = Padded("ANYTOWN, USA", 31);
    user.password = Padded("SECRET", 21);
    user.timesOn = 42;
    user.screenLength = 24;
  }
};

// A row of the results: the label to print and a call that returns the file's bytes without
// writing them to disk.
struct Format {
  const char* name;
  std::function<std::string(Records&)> build;
};

// Times the whole batch between two clock readings and divides by its size, so the cost of reading
// the clock is spread over all the files. The figure includes creating and freeing each returned
// string. A format that returned nothing but empty strings would end the program at the abort.
double MicrosecondsPerFile(const Format& format, Records& records, long files) {
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < files; ++i) bytes += format.build(records).size();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (bytes == 0) std::abort();  // keeps the work from being optimised away
  return std::chrono::duration<double, std::micro>(elapsed).count() / static_cast<double>(files);
}

}  // namespace

int main(int argc, char** argv) {
  // At least one round is needed, as the median below reads an element of the list; an argument
  // that is not a number counts as 0 and becomes 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string door = "C:\\DOORS\\GAME\\";
  const platform::DateTime now{1991, 12, 21, 6, 14, 10, 9, 0};
  // The results are printed in the order of this table, and a new format needs only an entry here.
  // The lambdas capture `now` and `door` by value and get everything else through the shared
  // records.
  const std::vector<Format> formats = {
      {"DOOR.SYS (31 lines)", [](Records& r) { return hgears::BuildDoorSysGap(r.call, r.host, r.settings, r.user); }},
      {"DOOR.SYS (6 lines)", [](Records& r) { return hgears::BuildDoorSysDoorway(r.call, r.host, r.settings); }},
      {"DORINFO1.DEF", [](Records& r) { return hgears::BuildDorinfo(r.call, r.host, r.settings, r.user, true); }},
      {"EXITINFO.BBS", [now](Records& r) { return hgears::BuildExitinfo(r.call, r.user, r.settings, now); }},
      {"CALLINFO.BBS", [](Records& r) { return hgears::BuildCallinfo(r.call, r.host, r.settings, r.user); }},
      {"USERINFO.TXT", [](Records& r) { return hgears::BuildUserinfo(r.call, r.host); }},
      {"GENERIC.SYS", [](Records& r) { return hgears::BuildGenericSys(r.call, r.host, r.settings); }},
      {"GT-WWIV.BAT", [](Records& r) { return hgears::BuildWwivGateBatch(r.call); }},
      {"GT-QBBS.BAT", [](Records& r) { return hgears::BuildQbbsGateBatch(r.call); }},
      {"SFDOORS.DAT",
       [](Records& r) { return hgears::BuildSfdoorsDat(r.call, r.host, r.settings, r.user, r.clock); }},
      {"CHAIN.TXT", [](Records& r) { return hgears::BuildChainTxt(r.call, r.host, r.settings, r.user); }},
      {"BBSINFO.OO", [](Records& r) { return hgears::BuildBbsinfoOo(r.call, r.host); }},
      {"DOOR32.SYS", [](Records& r) { return hgears::BuildDoor32Sys(r.call, r.host, r.settings, 7); }},
      {"PCBoard 12 (3 files)",
       [now, door](Records& r) {
         // The three files are joined into one string, so the time shown is for the set, including
         // the joining, and not for a single file.
         return hgears::BuildPcboard12Sys(r.call, r.user, r.settings, now) +
                hgears::BuildPcboard12Users(r.call, r.user, r.settings) +
                hgears::BuildPcboard12Dat(r.call, r.host, r.settings, door);
       }},
      {"PCBoard 14 (3 files)",
       [door](Records& r) {
         return hgears::BuildPcboard14Sys(r.call, r.user, r.host, r.settings) +
                hgears::BuildPcboard14Users(r.call, r.user, r.settings) +
                hgears::BuildPcboard14Dat(r.call, r.host, r.settings, door);
       }},
  };
  Records records;
  // With the default 9 rounds each format is built 9 * 20,000 = 180,000 times.
  constexpr long kFiles = 20000;
  std::printf("%-24s %12s\n", "drop file", "us per file");
  double slowest = 0;
  for (const Format& format : formats) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) times.push_back(MicrosecondsPerFile(format, records, kFiles));
    std::sort(times.begin(), times.end());
    // With 9 rounds this is the fifth of the sorted times. An even number of rounds takes the
    // upper of the two middle ones, such as the third of four.
    const double median = times[times.size() / 2];
    // Compares medians, so one disturbed round does not decide which format counts as slowest.
    slowest = std::max(slowest, median);
    std::printf("%-24s %12.3f\n", format.name, median);
  }
  // The 1000 us is fixed text for comparison and is not measured by this program.
  std::printf("slowest format: %.3f us per file, beside a door start of about 1000 us\n", slowest);
  return 0;
}
