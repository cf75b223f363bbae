#include "doorif/flow/main_flow.h"

#include <optional>
#include <string>

#include "common/integer_rule.h"
#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/caller/call_state_builder.h"
#include "doorif/caller/user_base.h"
#include "doorif/doorlog/door_log_writer.h"
#include "doorif/doorlog/door_timer.h"
#include "doorif/dropfiles/drop_file.h"
#include "doorif/dropfiles/door_types.h"
#include "doorif/screen/header_screen.h"
#include "doorif/flow/host_config_loader.h"
#include "doorif/run.h"
#include "doorif/runner/runner_report.h"
#include "doorif/settings/setup_menu.h"
#include "doorif/settings/settings_file.h"
#include "platform/host/dos_path.h"
#include "platform/host/run_ended.h"
#include "platform/pc/screen.h"

namespace hgears {

namespace {

constexpr std::string_view kLogoutPrefix = "/OUT:";

bool IsLogout(const Invocation& invocation) {
  return invocation.doorType.substr(0, kLogoutPrefix.size()) == kLogoutPrefix;
}

void RefuseOldHostVersion(Run& run) {
  auto& console = run.Console();
  console.WriteLine(std::string(common::kProductName) + " " + std::string(common::kVersion) +
                    " does not support versions of GT Power below 15.00");
  console.WriteLine();
  console.WriteLine("If this is an error, run HGEARS with no command line parameters, choose");
  console.WriteLine("(C)onfiguration, and change the version of GT you are using to be correct.");
  throw platform::RunEnded{0};
}

// When HGEARS_NAMES holds neither value, says so in one console line, below
// the status box and the banner's lines, above the row the door starts on.
void WarnOfUnknownDropFileNames(Run& run) {
  if (DropFileNamesOf(run.services.environment) != DropFileNames::kUnknown) return;
  constexpr int kLightRed = 12;
  constexpr int kLightGrey = 7;
  auto& console = run.Console();
  console.GotoXY(1, 23);
  console.TextColor(kLightRed);
  console.WriteLine("HGEARS_NAMES is neither lower nor dos; the drop files keep their DOS names.");
  console.TextColor(kLightGrey);
}

void ShowTitle(Run& run) {
  const auto& title = run.invocation.doorTitle;
  run.Console().GotoXY(72 - static_cast<int>(title.size()), 17);
  run.Console().Write("[" + title + "]");
}

// What a logout logs once LogoutDoor has fixed its lines, each only where
// an earlier run has not logged it yet, and then the timer's end.
void LogLogout(Run& run) {
  if (run.settings.enhancedLog == 0) AppendHostLog(run, run.logout.hostLogLine);
  AppendDoorLog(run, 'O');
  // Only now: a logout stopped by a fault (a read-only GT.LOG, a full disk)
  // or a signal keeps the door's start and its noted lines, and runs again
  // once the fault is fixed.
  EndDoorTimer(run);
}

// A logout that stopped after noting its lines in the timer and was not run
// again: the new door start would write its timer over them and the session
// would be missing from the logs. It is finished first, as /OUT:n run again
// would finish it; a fault that stops it stops the door start too, the
// notes kept.
void FinishStoppedLogout(Run& run) {
  std::optional<LogoutLines> stopped = StoppedLogout(run);
  if (!stopped) return;
  run.logout = std::move(*stopped);
  run.logout.resumed = true;
  run.doorMinutesText = run.logout.doorMinutesText;
  LogLogout(run);
  const std::string notes[] = {"HGEARS: the logout of door #" + std::to_string(run.logout.doorNumber) +
                                   " had stopped before its end; finished now:",
                               run.logout.consoleLine};
  // Off a terminal now, in the order of the run; on one, below the status
  // screen when the run ends, where the screen does not cover it.
  auto& console = run.Console();
  if (console.Transcribes()) console.StartLineBelowScreen();
  for (const std::string& line : notes) {
    run.startNotes.push_back(line);
    if (console.Transcribes()) console.WriteLine(line);
  }
  run.logout = LogoutLines{};
  run.doorMinutesText.clear();
}

void RunDoorStart(Run& run) {
  FinishStoppedLogout(run);
  BuildCallState(run);
  FindCaller(run);
  WriteDropFiles(run);
  AppendDoorLog(run, 'I');
  ReportDoorStart(run);
  run.Console().TextColor(7);
  run.Console().GotoXY(1, 24);
}

// The logout's steps; a fault the sysop must fix (a wrong LO line, a
// read-only GT.LOG, a full disk) stops them with the door's minutes still in
// the timer file.
void LogOut(Run& run) {
  ReadCallerFile(run);
  // LogoutDoor notes the lines in the timer file before they are logged, and
  // a logout run again after a stop takes them up from there: each append
  // below leaves out a line an earlier run has written already.
  LogoutDoor(run, run.invocation.doorNumber);
  LogLogout(run);
  ReportLogout(run);
}

void RunLogout(Run& run) {
  // Taken before the first step, for the line that names the logout again.
  run.invocation.doorNumber =
      common::Integer16Of(std::string_view(run.invocation.doorType).substr(kLogoutPrefix.size()));
  try {
    LogOut(run);
  } catch (platform::IoFailure& failure) {
    // The same logout run again once the fault is fixed logs what this one
    // could not, and nothing twice: the sysop is told so below the error.
    if (DoorTimerKept(run)) failure.hint = "  The minutes are kept in the door timer: once this is fixed, \"hgears /OUT:" +
                   std::to_string(run.invocation.doorNumber) + "\" run again logs them.";
    throw;
  }
}

// Shows the start's notes again below everything drawn when the run ends, in
// whatever way it ends, where the header screen cleared them; in the
// transcript they stand where they were written.
class StartNotesAtEnd {
 public:
  explicit StartNotesAtEnd(Run& run) : run_(run) {}
  StartNotesAtEnd(const StartNotesAtEnd&) = delete;
  StartNotesAtEnd& operator=(const StartNotesAtEnd&) = delete;
  ~StartNotesAtEnd() {
    auto& console = run_.Console();
    if (run_.startNotes.empty() || console.Transcribes()) return;
    try {
      // Right below the last row that shows something, not below the cursor
      // a finished door start leaves on row 24, so the screen keeps its top.
      const int last = console.GetDisplay().Cells().LastShownRow();
      if (last < platform::Screen::kRows - 1) console.GotoXY(1, last + 1);
      console.StartLineBelowScreen();
      console.TextColor(7);
      for (const std::string& line : run_.startNotes) console.WriteLine(line);
    } catch (...) {
      // Left unsaid rather than ending the run a second time while it ends.
    }
  }

 private:
  Run& run_;
};

}  // namespace

void Main(Run& run) {
  auto& console = run.Console();
  StartNotesAtEnd notes(run);
  console.WriteLine("Initializing...");
  run.services.keyboard.FlushTypeAhead();
  LoadHostConfig(run);
  LoadSettings(run);
  console.SetBiosOutput(run.settings.biosVideo != 0);
  console.ClearScreen();
  DrawHeaderScreen(run);
  ParseCommandLine(run);
  ShowTitle(run);
  if (IsLogout(run.invocation)) {
    RunLogout(run);
  } else {
    RunDoorStart(run);
  }
}

void ParseCommandLine(Run& run) {
  if (run.arguments.empty()) RunSetupMenu(run);
  if (run.settings.hostVersion < 15.0) RefuseOldHostVersion(run);

  auto& invocation = run.invocation;
  invocation.doorType = common::UpperCase(run.arguments[0]);
  invocation.doorDirectory =
      run.arguments.size() > 1
          ? platform::WithSeparator(platform::UpperCaseDosPath(run.arguments[1]))
          : std::string();

  if (const DoorType* row = FindDoorType(invocation.doorType)) {
    invocation.doorTitle = row->title;
  } else if (IsLogout(invocation)) {
    invocation.doorTitle = "Door Logout";
  } else {
    ShowHelp(run);
  }
}

void WriteDropFiles(Run& run) {
  const DoorType* row = FindDoorType(run.invocation.doorType);
  if (row == nullptr) return;  // ParseCommandLine has shown the help for these
  WarnOfUnknownDropFileNames(run);
  WriteDoorFiles(run, *row);
  StartDoorTimer(run);
}

}  // namespace hgears
