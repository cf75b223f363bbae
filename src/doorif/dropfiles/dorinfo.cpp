/*
 * Describes DORINFO's lines as a table, each with its title, meaning and value source, and forms
 * the bytes by passing that table to WriteLines with the call's records. DorinfoLayout returns the
 * same object BuildDorinfo writes from, so reader and writer cannot drift apart. The 13-line
 * layout reuses the twelve lines and is only returned, not written here.
 */
#include "doorif/dropfiles/dorinfo.h"

#include "board/layout/layout_writer.h"
#include "common/text_rules.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

constexpr Name kGraphicsWords[] = {{"1", "ANSI"}, {"0", "ASCII"}, {"2", "AVATAR"}, {"3", "ANSI and AVATAR"}};
// The speed of a local call as boards spell it before " BAUD".
constexpr Name kSpeedWords[] = {{"0", "local caller"}, {"LOCAL", "local caller"}};
constexpr Meaning kDorinfoSpeed{Kind::kNumber, 0, kInt32High, kSpeedWords};
constexpr Name kFossilNames[] = {{"-1", "FOSSIL in use"}, {"0", "no FOSSIL"}};

// Position is all that identifies a line to a door, so rows must not be moved. The trailing texts
// are prefix and suffix: port 1 gives COM1, and 2400 baud gives "2400 BAUD,N,8,1".
constexpr LineField kLines[] = {
    {"BBS name", kText, From(BoardName)},
    {"sysop's first name", kText, From(SysopFirstName)},
    {"sysop's last name", kText, From(SysopLastName)},
    {"COM port", kPortNumber, From(PortOrZero), 1, "COM"},
    {"baud rate", kDorinfoSpeed, From(CallerBaud), 1, "", " BAUD,N,8,1"},
    {"networked", kInt16, Fixed("0")},
    {"user's first name", kText, From(FirstName)},
    {"user's last name", kText, From(LastName)},
    {"calling from", kText, From(City)},
    {"graphics", {Kind::kWord, 0, 0, kGraphicsWords}, FlagFrom(Ansi)},
    {"security level", kSecurityLevel, From(SecurityLevel)},
    {"minutes remaining", kMinutesLeft, From(MinutesLeft)},
};

// The 13th line some boards add.
constexpr LineField kMore[] = {
    {"FOSSIL flag", {Kind::kText, 0, 0, kFossilNames}},
};

constexpr TextLayout kLayout{kLines};
constexpr TextLayout kThirteenLineLayout{kLines, kMore};

}  // namespace

const layout::TextLayout& DorinfoLayout() { return kLayout; }
const layout::TextLayout& Dorinfo13Layout() { return kThirteenLineLayout; }

// The node text goes in as it stands, unpadded; it must not be empty, since IsDorinfoName does not
// accept DORINFO.DEF.
std::string DorinfoFileName(const HostConfig& host) {
  return "DORINFO" + host.nodeText + ".DEF";
}

std::string BuildDorinfo(const CallState& call, const HostConfig& host,
                         const SysopSettings& settings, const UserRecord& user, bool upperSysop) {
  if (!upperSysop) return WriteLines(kLayout, {call, host, settings, user});
  // Only this copy is changed, so other files built from the same settings keep the sysop's own
  // spelling.
  SysopSettings upper = settings;
  upper.boardName = common::UpperCase(settings.boardName);
  upper.sysopFirstName = common::UpperCase(settings.sysopFirstName);
  upper.sysopLastName = common::UpperCase(settings.sysopLastName);
  return WriteLines(kLayout, {call, host, upper, user});
}

}  // namespace hgears
