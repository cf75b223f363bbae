#include "common/text_rules.h"
#include "doorif/caller/user_base.h"
#include "doorif/caller/user_record_reader.h"
#include "doorif/run.h"
#include "doorif/serial/caller_banner.h"
#include "platform/run_ended.h"

namespace hgears {

namespace {

constexpr int kLightRed = 12;
constexpr int kLightGrey = 7;

struct Position {
  int column = 1;
  int row = 1;
};

// Where the caller was found: the record number, 0 when nowhere.
std::int32_t Lookup(Run& run, UserBase& base, std::string_view upperName) {
  auto& console = run.Console();
  UserRecordReader records(base.file);

  const std::int32_t indexed = ReadNameIndex(run);
  if (indexed != 0) {
    console.GotoXY(58, 10);
    console.TextColor(run.host.colourHF);
    console.Write("[Quick indexing]");
    if (const std::uint8_t* record = records.ReadRecord(indexed)) {
      if (NameMatches(upperName, record)) {
        run.user = DecodeUserRecord(record);
        ShowCallerBanner(run, true);
        return indexed;
      }
    }
  }

  console.GotoXY(42, 10);
  console.TextColor(run.host.colourHF);
  console.Write("[Standard indexing, please wait]");
  ShowCallerBanner(run, false);
  records.Rewind();
  std::int32_t count = 0;
  while (const std::uint8_t* record = records.Next()) {
    ++count;
    if (NameMatches(upperName, record)) {
      run.user = DecodeUserRecord(record);
      return count;
    }
  }
  return 0;
}

[[noreturn]] void ReportNotFound(Run& run, const UserBase& base) {
  auto& console = run.Console();
  console.GotoXY(10, 11);
  console.TextColor(kLightRed);
  console.MarkFatalMessage();
  console.Write("HGEARS: Cannot find '" + run.call.callerName + "' in " + base.directory + "USER.CTL");
  console.GotoXY(10, 12);
  console.Write("        Exiting with errorlevel 1.");
  console.TextColor(kLightGrey);
  throw platform::RunEnded{1};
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
  console.WriteLine(common::TrimNuls(run.user.city));

  console.TextColor(of);
  console.GotoXY(10, 12);
  console.Write("Tel#: " + call.phoneText);
  console.GotoXY(7, 13);
  console.Write("Last on: " + call.lastOnDate);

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
  console.Write(run.call.callerName);
  const Position afterName{console.WhereX() + 1, console.WhereY()};

  std::optional<UserBase> base = OpenUserBase(run);
  if (!base) {
    console.MarkFatalMessage();
    console.WriteLine("HGEARS: Unable to open USER.CTL.  Exiting with errorlevel 1.");
    throw platform::RunEnded{1};
  }

  const std::int32_t found = Lookup(run, *base, common::UpperCase(run.call.callerName));
  if (found == 0) ReportNotFound(run, *base);
  run.call.recordNumber = found;
  WriteNameIndex(run, found);
  CloseUserBase(run, *base);

  auto& call = run.call;
  call.callerName = common::TrimNuls(run.user.name);
  if (run.settings.capitalize != 0) call.callerName = common::UpperCase(call.callerName);
  call.phoneText = PhoneText(run.user.phone);
  call.lastOnDate = LastOnDate(run.user.lastCallDate);
  WriteStatusLines(run, afterName);
}

}  // namespace hgears
