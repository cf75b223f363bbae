#pragma once
// Exit hooks run at every end of a run: normal, RunEnded, the I/O-error stop and
// SIGINT, SIGTERM or SIGHUP. A hook installed later runs before the ones installed
// earlier, like a chain of DOS exit procedures each calling the one it replaced.

#include <functional>
#include <vector>

namespace platform {

class ExitHooks {
 public:
  using Hook = std::function<void()>;

  // Chains `hook` in front of every hook installed so far.
  void Install(Hook hook);

  // Runs every hook once, newest first; hooks that have run are removed, so a
  // second call (a signal during the normal end) runs nothing twice.
  void RunAll();

  // Makes SIGINT, SIGTERM and SIGHUP run these hooks and then end the process by
  // the same signal. One instance per process can hold the signals.
  void CatchSignals();
  ~ExitHooks();

 private:
  std::vector<Hook> hooks_;  // oldest first
  bool catchingSignals_ = false;
};

}  // namespace platform
