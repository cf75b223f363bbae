#pragma once
// The door while it runs: its process group watched with the caller's
// line, the caller's time and the runner's stop signals, and ended when one
// of them says so: SIGHUP to the group, a step later SIGTERM, another step
// later SIGKILL. Whatever the door leaves running in its group when it ends
// by itself is ended the same way, so that nothing of it outlives the
// session.

#include <chrono>
#include <optional>

#include "doorif/runner/session_record.h"
#include "platform/host/child_process.h"
#include "platform/host/connection_watch.h"
#include "platform/host/stop_signals.h"

namespace hgears {

struct SupervisionTimes {
  std::optional<std::chrono::milliseconds> timeLeft;  // none: no limit
  std::chrono::milliseconds step{5000};               // between SIGHUP, SIGTERM and SIGKILL
};

struct DoorOutcome {
  SessionEnding ended = SessionEnding::kExited;
  platform::ChildEnd end;
  std::optional<int> lastSignal;  // the last one sent to the group, none when it ended by itself
  pid_t group = 0;
  bool groupLeft = false;          // a process of the group outlived SIGKILL (one this user may not signal)
};

// Watches until the door and every process of its group are gone.
DoorOutcome SuperviseDoor(platform::Child& door, platform::ConnectionWatch& watch, platform::StopSignals& stops,
                          const SupervisionTimes& times);

}  // namespace hgears
