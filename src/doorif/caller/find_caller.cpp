#include "common/text_rules.h"
#include "doorif/caller/caller_search.h"
#include "doorif/caller/user_base.h"
#include "doorif/run.h"
#include "doorif/serial/caller_banner.h"
#include "platform/host/run_ended.h"

namespace hgears {

namespace {

constexpr int kLightRed = 12;
constexpr int kLightGrey = 7;

struct Position {
  int column = 1;
  int row = 1;
};

// The caller's record: the indexed one when it holds the whole name, else
// the scan's. The box says which search runs, and the caller banner goes out
// in one line when the index finds the caller at once, else in full while
// the scan runs.
FoundRecord LookUp(Run& run, CallerSearch& search, std::int32_t indexed) {
  auto& console = run.Console();
  FoundRecord part;
  if (indexed != 0) {
    console.GotoXY(58, 10);
    console.TextColor(run.host.colourHF);
    console.Write("[Quick indexing]");
    FoundRecord found = search.IndexedRecord(indexed);
    if (found.match == NameMatch::kWhole) {
      ShowCallerBanner(run, true);
      return found;
    }
    part = std::move(found);
  }
  console.GotoXY(42, 10);
  console.TextColor(run.host.colourHF);
  console.Write("[Standard indexing, please wait]");
  ShowCallerBanner(run, false);
  return search.Scan(std::move(part));
}

[[noreturn]] void ReportNotFound(Run& run, const UserBase& base) {
  auto& console = run.Console();
  console.GotoXY(10, 11);
  console.TextColor(kLightRed);
  console.MarkFatalMessage();
  console.Write("HGEARS: Cannot find '" + common::BlankControls(run.call.callerName) + "' in " +
                base.directory + "USER.CTL");
  console.GotoXY(10, 12);
  console.Write("        Exiting with errorlevel 1.");
  console.TextColor(kLightGrey);
  throw platform::RunEnded{1};
}

// A caller whose name is only a part of the record's (BOB in BOB SMITHERS)
// may be someone else who shares a first name: the record's password is
// not handed to the door, and the box says why.
void WithholdPassword(Run& run) {
  run.user.password.assign(21, '\0');  // as a record without a password holds it
  auto& console = run.Console();
  console.TextColor(kLightRed);
  console.GotoXY(38, 12);
  console.Write("Record found by part of its name:");
  console.GotoXY(38, 13);
  console.Write("its password is not passed on.");
  console.TextColor(run.host.colourOF);
}

void WriteStatusLines(Run& run, Position afterName) {
  auto& console = run.Console();
  const auto& call = run.call;
  const int hf = run.host.colourHF;
  const int of = run.host.colourOF;

  console.GotoXY(afterName.column, afterName.row);
  console.TextColor(of);
  console.Write("from ");
  console.TextColor(hf);
  console.WriteLine(common::BlankControls(common::TrimNuls(run.user.city)));

  console.TextColor(of);
  console.GotoXY(10, 12);
  console.Write("Tel#: " + common::BlankControls(call.phoneText));
  console.GotoXY(7, 13);
  console.Write("Last on: " + common::BlankControls(call.lastOnDate));

  console.GotoXY(9, 14);
  console.Write("Logon: ");
  console.TextColor(hf);
  console.Write(call.logonTime12);
  console.TextColor(of);
  console.Write(" \xBF");
  console.TextColor(hf);
  console.Write("  " + std::to_string(call.minutesAllowed));
  console.TextColor(of);
  console.Write(" minutes for this call");

  console.GotoXY(11, 15);
  console.Write("Now: ");
  console.TextColor(hf);
  console.Write(call.clockTime12);
  console.TextColor(of);
  console.Write(" \xD9");
  console.TextColor(hf);
  console.Write("  " + std::to_string(call.minutesUsed));
  console.TextColor(of);
  console.Write(" minutes used");

  console.GotoXY(28, 16);
  console.TextColor(hf);
  console.Write(std::to_string(call.minutesLeft));
  console.TextColor(of);
  console.Write(" minutes left after other adjustments");
}

}  // namespace

void FindCaller(Run& run) {
  auto& console = run.Console();
  console.GotoXY(10, 11);
  console.TextColor(run.host.colourHF);
  // The console acts on CR, LF and BS: a name or city from the host's files
  // is shown with its control bytes as blanks, so it stays on its row of the box.
  console.Write(common::BlankControls(run.call.callerName));
  const Position afterName{console.WhereX() + 1, console.WhereY()};

  std::optional<UserBase> base = OpenUserBase(run);
  if (!base) {
    console.StartLineBelowScreen();
    console.MarkFatalMessage();
    console.WriteLine("HGEARS: Unable to open USER.CTL.  Exiting with errorlevel 1.");
    throw platform::RunEnded{1};
  }

  const std::int32_t indexed = ReadNameIndex(run);
  const std::string upperName = common::UpperCase(run.call.callerName);
  CallerSearch search(*base, upperName);
  FoundRecord lookup = LookUp(run, search, indexed);
  const std::int32_t found = lookup.recordNumber;
  if (found == 0) ReportNotFound(run, *base);
  run.user = std::move(lookup.user);
  run.call.recordNumber = found;
  // An index that already holds the number is left as it is: the next run
  // finds the caller at once all the same, without a file replaced.
  if (found != indexed) WriteNameIndex(run, found);
  CloseUserBase(run, *base);

  auto& call = run.call;
  call.callerName = common::TrimNuls(run.user.name);
  if (run.settings.capitalize != 0) call.callerName = common::UpperCase(call.callerName);
  call.phoneText = PhoneText(run.user.phone);
  call.lastOnDate = LastOnDate(run.user.lastCallDate);
  WriteStatusLines(run, afterName);
  if (lookup.match == NameMatch::kPart) WithholdPassword(run);
}

}  // namespace hgears
