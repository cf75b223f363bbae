/*
 * Builds the file from a table whose rows take a fixed text, a shared value function or one of the
 * four small functions defined here for the sysop flag, the speed and the two times in seconds.
 * BuildChainTxt packs its arguments into one Sources, and WriteLines fills the rows from it. A
 * second layout appends seven rows that have no source; it is handed out as a description, while
 * the builder keeps to the first thirty.
 */
#include "doorif/dropfiles/chain_txt.h"

#include <cstdint>

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

// The one word the baud line may hold in place of a number; it must match the text SpeedOrKeyboard
// returns.
constexpr Name kKeyboard[] = {{"KB", "local caller (keyboard)"}};

// Case-sensitive, as the line compares them.
bool CallerIsSysop(const Sources& s) { return s.call.callerName == SysopName(s); }
// Speed 0 marks a local caller: 19200 gives "19200", 0 gives "KB".
std::string SpeedOrKeyboard(const Sources& s) {
  return s.call.callerBaud != 0 ? std::to_string(s.call.callerBaud) : std::string("KB");
}
// Minutes as seconds, formed in 32 bits so that 547 minutes and more stay positive.
long long LogonSecond(const Sources& s) { return std::int32_t{s.call.logonMinute} * 60; }
// 600 minutes give 36000 seconds, past the 32767 of a signed 16-bit value. The braces make the
// compiler reject a source type that std::int32_t might not hold in full.
long long SecondsUsed(const Sources& s) { return std::int32_t{s.call.minutesUsed} * 60; }

// Alias and real name both carry the caller's name, and the co-sysop line stays 0 even when the
// line before it marks the sysop.
constexpr LineField kLines[] = {
    {"user number", kInt16, Fixed("2")},
    {"alias", kText, From(CallerName)},
    {"real name", kText, From(CallerName)},
    {"call sign", kText, Fixed("")},
    {"age", kInt16, Fixed("20")},
    {"sex", kText, Fixed("M")},
    {"gold", kInt32, Fixed("100")},
    {"last date on", kDate, From(LastOnDate)},
    {"screen columns", kInt16, Fixed("80")},
    {"screen lines", kInt16, From(ScreenLength)},
    {"security level", kSecurityLevel, From(SecurityLevel)},
    {"sysop", kOneZero, FlagFrom(CallerIsSysop)},
    {"co-sysop", kOneZero, Fixed("0")},
    {"ANSI", kOneZero, FlagFrom(Ansi)},
    {"remote", kOneZero, FlagFrom(Remote)},
    {"seconds left", kSecondsLeft, From(SecondsLeft)},
    {"general files directory", kText, From(HostDirectory)},
    {"data directory", kText, From(HostDirectory)},
    {"sysop log name", kText, Fixed("SYSOP.LOG")},
    {"baud rate", {Kind::kNumber, 0, kInt32High, kKeyboard}, From(SpeedOrKeyboard)},
    {"COM port", kPortNumber, From(PortText)},
    {"system name", kText, From(BoardName)},
    {"sysop name", kText, From(SysopName)},
    {"time logged on", kSecondOfDay, From(LogonSecond)},
    {"time on (seconds)", kSeconds, From(SecondsUsed)},
    {"K uploaded", kInt16, From(UploadKb)},
    {"uploads", kInt16, From(Uploads)},
    {"K downloaded", kInt16, From(DownloadKb)},
    {"downloads", kInt16, From(Downloads)},
    {"parity", kText, Fixed("8N1")},
};

// The seven lines WWIV 5 adds.
constexpr LineField kWwiv5More[] = {
    {"(WWIV 5: line 31)", kText}, {"(WWIV 5: line 32)", kText}, {"(WWIV 5: line 33)", kText},
    {"(WWIV 5: line 34)", kText}, {"(WWIV 5: line 35)", kText}, {"(WWIV 5: line 36)", kText},
    {"(WWIV 5: line 37)", kText},
};

constexpr TextLayout kLayout{kLines};
constexpr TextLayout kWwiv5Layout{kLines, kWwiv5More};

}  // namespace

const layout::TextLayout& ChainTxtLayout() { return kLayout; }
const layout::TextLayout& ChainTxtWwiv5Layout() { return kWwiv5Layout; }

std::string BuildChainTxt(const CallState& call, const HostConfig& host,
                          const SysopSettings& settings, const UserRecord& user) {
  return WriteLines(kLayout, {call, host, settings, user});
}

}  // namespace hgears
