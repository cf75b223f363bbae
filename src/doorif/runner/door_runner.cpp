/*
 * Carries one door session from its command line to an exit code. A child run makes the door
 * start, the door's program is spawned on the caller's line and supervised, a second child run
 * logs it out, and a record goes to the session log. RunDoorSession does the part up to the door
 * start, RunStartedDoor the rest, working from the fields that the start reported. Once the start
 * has succeeded, each return passes through LogOutDoor, directly or by way of Refuse, so a door
 * that is not run is logged out too.
 */
#include "doorif/runner/door_runner.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>

#include "common/integer_rule.h"
#include "doorif/runner/door_line.h"
#include "doorif/runner/door_supervision.h"
#include "doorif/runner/hgears_child_runs.h"
#include "doorif/runner/runner_options.h"
#include "doorif/runner/session_record.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/environment.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"
#include "platform/host/stop_signals.h"

namespace hgears {

namespace {

// With this step SIGHUP goes at once, SIGTERM after 5 s and SIGKILL after 10 s; supervision gives
// up at 15 s.
constexpr std::chrono::milliseconds kStep{5000};
constexpr std::chrono::milliseconds kMinute{60000};
// For tests only: the steps between SIGHUP, SIGTERM and SIGKILL, and the
// length of one of the caller's minutes, in milliseconds.
constexpr std::string_view kTestStepVariable = "HGEARS_TEST_STOP_STEP_MS";
constexpr std::string_view kTestMinuteVariable = "HGEARS_TEST_MINUTE_MS";

// An absent variable, one that is no integer, and zero or less all give the fallback: "250" is 250
// ms, "0" the default.
std::chrono::milliseconds Setting(const platform::Environment& environment, std::string_view name,
                                  std::chrono::milliseconds fallback) {
  const std::optional<std::string> text = environment.Get(name);
  if (!text) return fallback;
  const std::optional<std::int32_t> value = common::ParseInteger(*text);
  return value && *value > 0 ? std::chrono::milliseconds(*value) : fallback;
}

// Flushed at once, so the line keeps its place among those of the child runs, and a forked child
// inherits no unwritten text to print a second time.
void Say(const std::string& line) {
  std::cout << line << '\n' << std::flush;
}

// The bracket is worked out first but used only for the three endings the runner brings about.
// When the door died of another signal than the last one sent, both are named.
std::string EndingText(const DoorOutcome& outcome) {
  std::string how = " (it had ended by itself)";
  if (outcome.lastSignal && outcome.end.signal && *outcome.end.signal != *outcome.lastSignal) {
    how = " (" + platform::SignalName(*outcome.end.signal) + " ended it after " +
          platform::SignalName(*outcome.lastSignal) + ")";
  } else if (outcome.lastSignal) {
    // SIGHUP is the first signal of the escalation, so as the last one sent it was enough; a later
    // one was needed because the door outlasted SIGHUP.
    how = " (" + platform::SignalName(*outcome.lastSignal) +
          (*outcome.lastSignal == platform::kHangUpSignal ? " was enough)" : " was needed)");
  }
  switch (outcome.ended) {
    // lastSignal can be set here as well, from ending what the door left in its group, so this
    // text leaves the bracket out.
    case SessionEnding::kExited:
      return "the door exited with code " + std::to_string(outcome.end.status.value_or(0));
    case SessionEnding::kCrashed:
      return "the door crashed (" + platform::SignalName(outcome.end.signal.value_or(0)) + ")";
    case SessionEnding::kHangup:
      return "the caller hung up" + how;
    case SessionEnding::kTimeup:
      return "the caller's time ran out" + how;
    case SessionEnding::kStopped:
      return "the board stopped it" + how;
  }
  return {};
}

// A hang-up, a time-up and a stop have fixed codes whatever status the door left: one that exits
// with 0 after the hang-up's SIGHUP still gives 121. A crash by signal 11 gives 128 + 11 = 139.
int ExitCodeOf(const DoorOutcome& outcome) {
  switch (outcome.ended) {
    case SessionEnding::kExited:
      return outcome.end.status.value_or(0);
    case SessionEnding::kCrashed:
      return kExitCrashBase + outcome.end.signal.value_or(0);
    case SessionEnding::kHangup:
      return kExitHungUp;
    case SessionEnding::kTimeup:
      return kExitTimeUp;
    case SessionEnding::kStopped:
      return kExitStopped;
  }
  return 0;
}

// Where the door's standard error goes: the runner's own output, the
// sysop's log, unless that is the caller's line.
int SysopOutput(const DoorLine& line) {
  if (line.kind == DoorLine::Kind::kLocal) return platform::kStandardError;
  // Compared by file, not by number, since a front end may have put the line on standard output
  // under another descriptor.
  if (!platform::SameFile(platform::kStandardOutput, line.fd)) return platform::kStandardOutput;
  if (!platform::SameFile(platform::kStandardError, line.fd)) return platform::kStandardError;
  // Both outputs are the caller's line; the caller of this function then passes on no descriptor
  // for standard error.
  return -1;
}

// BBSDEV.DRP goes when the session ends, however it ends: a drop file
// holds the caller's data and belongs to this one session.
class DropFileRemoval {
 public:
  // `path` empty: nothing to remove.
  DropFileRemoval(const platform::FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  // A copy's destructor would delete the file while the session still needs it.
  DropFileRemoval(const DropFileRemoval&) = delete;
  DropFileRemoval& operator=(const DropFileRemoval&) = delete;
  ~DropFileRemoval() { Now(); }
  // Also called by the destructor, which no exception may leave, so a failed delete is only
  // reported.
  void Now() {
    if (path_.empty()) return;
    try {
      files_.Delete(path_);
    } catch (const platform::IoFailure& failure) {
      Say("hgears: " + failure.Message());
    }
    // Cleared after a failure too, so the destructor does not try and report again.
    path_.clear();
  }

 private:
  // Held by reference: the file system must outlive this object, so it is declared first in
  // RunStartedDoor.
  const platform::FileSystem& files_;
  std::string path_;
};

// `start` stays empty until the door start has succeeded. `started` is taken before that child
// run, so times reckoned from it include the door start.
struct Session {
  platform::ProgramEntry self = nullptr;
  RunnerOptions options;
  RunnerReport start;
  std::time_t started = 0;
};

// The logout of the door, as /OUT:n; its exit code (0 when it logged).
int LogOutDoor(const Session& session, std::string& minutes) {
  const ChildRunResult logout = RunHgearsChild({"/OUT:" + std::to_string(session.options.doorNumber)}, session.self);
  // Without the field `minutes` stays as it was; RunStartedDoor then reckons them from its own
  // clock.
  if (auto found = logout.report.find("minutes"); found != logout.report.end()) minutes = found->second;
  if (logout.exitCode != 0) {
    Say("hgears: the logout of door #" + std::to_string(session.options.doorNumber) + " ended with exit code " +
        std::to_string(logout.exitCode) + " (see the lines above)");
  }
  return logout.exitCode;
}

// A door that is not started after its start logged in: logged out, so
// the board keeps no timer and the door log no start without its end.
int Refuse(const Session& session, const std::string& why, int code) {
  Say("hgears: " + why);
  std::string minutes;
  const int logout = LogOutDoor(session, minutes);
  // A failed logout outweighs the reason for refusing: logout code 5 with kExitRefused returns 5,
  // not 123.
  return logout != 0 ? logout : code;
}

int RunStartedDoor(Session& session, const platform::Environment& environment, platform::StopSignals& stops,
                   SupervisionTimes times, std::chrono::milliseconds minute);

}  // namespace

int RunDoorSession(const std::vector<std::string>& parameters, platform::ProgramEntry self) {
  std::string error;
  std::optional<RunnerOptions> options = ParseRunnerOptions(parameters, error);
  if (!options) {
    std::cerr << "hgears: " << error << "\nTry 'hgears --help' for the door run's command line.\n";
    return 1;
  }
  const platform::Environment environment = platform::Environment::FromProcess();
  SupervisionTimes times;
  times.step = Setting(environment, kTestStepVariable, kStep);
  const std::chrono::milliseconds minute = Setting(environment, kTestMinuteVariable, kMinute);

  // Taken as events from here on: a stop during the door start is seen once
  // it has ended, and the door is then not started but logged out.
  platform::StopSignals stops;
  // A write to a caller who has gone must fail with an error; SIGPIPE would end the runner before
  // the logout.
  platform::IgnoreBrokenPipes();
  platform::BecomeSubreaper();

  Session session{self, std::move(*options), {}, std::time(nullptr)};
  const ChildRunResult start = RunHgearsChild(session.options.startParameters, session.self);
  if (start.exitCode != 0) {
    Say("hgears: the door start ended with exit code " + std::to_string(start.exitCode) +
        " (see the lines above); the door is not run");
    // Only a start that ended with 0 is logged out, so this return makes no logout.
    return start.exitCode;
  }
  session.start = start.report;
  // A file fault before the door starts (a door directory that went) is
  // said, and the door start logged out.
  try {
    return RunStartedDoor(session, environment, stops, times, minute);
  } catch (const platform::IoFailure& failure) {
    // RunStartedDoor's objects are already destroyed here, so BBSDEV.DRP is removed before this
    // logout.
    return Refuse(session, failure.Message() + " The door is not started.", failure.DosError());
  }
}

namespace {

int RunStartedDoor(Session& session, const platform::Environment& environment, platform::StopSignals& stops,
                   SupervisionTimes times, std::chrono::milliseconds minute) {
  std::string error;
  // A field that was not reported reads as empty, the same as one reported empty; an empty "line"
  // is a local call.
  auto field = [&session](std::string_view name) {
    const auto found = session.start.find(name);
    return found == session.start.end() ? std::string() : found->second;
  };
  const std::string directory = field("directory");
  if (directory.empty()) return Refuse(session, "the door start said nothing of its door directory", kExitRefused);

  platform::FileSystem files = platform::FileSystem::FromProcess(environment);
  const std::optional<std::string> drp = FindBbsdevDrp(files, directory);
  // Set up before the first check that can refuse, so the file goes on each return below. Without
  // a file the empty path makes it do nothing.
  DropFileRemoval drpRemoval(files, drp.value_or(std::string()));
  std::optional<DoorLine> line = OpenDoorLine(field("line"), error);
  if (!line) return Refuse(session, error + ": the door is not started", kExitRefused);
  DoorLine door = *line;
  if (field("type") == "DOOR32" || drp) {
    if (auto mismatch = LineMismatch(files, directory, door)) {
      return Refuse(session, *mismatch, kExitRefused);
    }
  }
  PlaceholderValues values{field("dropfile"), field("node"), directory, std::nullopt};
  // Only a socket is given to the door under its own number; a device reaches it as standard input
  // and output alone.
  if (door.kind == DoorLine::Kind::kSocket) values.fd = door.fd;
  std::optional<std::vector<std::string>> command = SubstitutePlaceholders(session.options.command, values, error);
  if (!command) return Refuse(session, error + ": the door is not started", kExitRefused);

  platform::ChildSpec spec;
  spec.program = command->front();
  spec.argv = *command;
  spec.directory = directory;
  // The group's number is then the door's pid, and signals sent to it do not reach the runner.
  spec.newProcessGroup = true;
  spec.environment = ChildEnvironment(drp ? std::vector<std::string>{"BBSDEV_DRP=" + *drp}
                                          : std::vector<std::string>{});
  // Standard error first: it may be taken from standard output, which the
  // line then replaces.
  if (const int sysop = SysopOutput(door); sysop >= 0) spec.descriptors.push_back({sysop, platform::kStandardError});
  if (door.kind != DoorLine::Kind::kLocal) {
    spec.descriptors.push_back({door.fd, platform::kStandardInput});
    spec.descriptors.push_back({door.fd, platform::kStandardOutput});
    // The drop file may name this number, so the socket stays open there as well: with descriptor
    // 5 the door has it at 0, 1 and 5.
    if (door.kind == DoorLine::Kind::kSocket) spec.descriptors.push_back({door.fd, door.fd});
  }

  DoorOutcome outcome;
  // A session stopped before its door ran still goes through the logout and the record below.
  if (stops.Take()) {
    outcome.ended = SessionEnding::kStopped;
  } else {
    int spawnError = 0;
    std::optional<platform::Child> child = platform::Child::Spawn(spec, &spawnError);
    if (!child) {
      // Removed now, because Refuse runs the logout before this function's destructors would
      // delete the file.
      drpRemoval.Now();
      return Refuse(session, "the door's program " + spec.program + " cannot be run: " + std::strerror(spawnError),
                    kExitNotRun);
    }
    platform::ConnectionWatch watch(door.kind == DoorLine::Kind::kLocal ? -1 : door.fd);
    const long minutesLeft = common::IntegerOf(field("minutes"));
    // At least one minute: 0 minutes left gives 60000 ms, 30 give 1800000 ms.
    times.timeLeft = minute * std::max(1L, minutesLeft);
    // On a local call the door has the keyboard, as a shell's job would.
    const pid_t terminal =
        door.kind == DoorLine::Kind::kLocal ? platform::GiveTerminal(platform::kStandardInput, child->Pid()) : -1;
    outcome = SuperviseDoor(*child, watch, stops, times);
    platform::TakeTerminalBack(platform::kStandardInput, terminal);
  }
  if (outcome.groupLeft) {
    Say("hgears: a process of the door's group " + std::to_string(outcome.group) +
        " outlived SIGKILL (another user's?); it is left running");
  }
  drpRemoval.Now();
  // Sent only after supervision has ended, so the text does not land in the middle of the door's
  // screen.
  if (outcome.ended == SessionEnding::kTimeup) TellCaller(door, "\r\nYour time is used up for this call.\r\n");

  std::string minutes;
  const int logout = LogOutDoor(session, minutes);
  // Whole minutes since before the door start, at least 1: 150 s give 2, 40 s give 1.
  if (minutes.empty()) minutes = std::to_string(std::max<long>(1, (std::time(nullptr) - session.started) / 60));
  Say("Door #" + std::to_string(session.options.doorNumber) + " ended after " + minutes + " minute" +
      (minutes == "1" ? "" : "s") + ": " + EndingText(outcome));

  SessionRecord record;
  record.node = common::IntegerOf(field("node"));
  record.caller = field("caller");
  record.door = session.options.doorNumber;
  record.type = field("type");
  record.start = session.started;
  record.end = std::time(nullptr);
  record.minutes = common::IntegerOf(minutes);
  record.ended = outcome.ended;
  record.status = outcome.end.status;
  record.signal = outcome.end.signal;
  // The logout's failure comes before the door's ending, as in Refuse.
  int code = logout != 0 ? logout : ExitCodeOf(outcome);
  try {
    // Written after the logout, whose report supplies the minutes.
    AppendSessionRecord(files, field("sessionlog"), record);
  } catch (const platform::IoFailure& failure) {
    Say("hgears: the session log: " + failure.Message());
    // A session log fault shows in the exit code only when nothing else has set it.
    if (code == 0) code = failure.DosError();
  }
  return code;
}

}  // namespace

}  // namespace hgears
