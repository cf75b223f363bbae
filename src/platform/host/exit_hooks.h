#pragma once
// Exit hooks run at every ordinary end of a run: normal, RunEnded and the
// I/O-error stop. A hook installed later runs before the ones installed
// earlier, like a chain of DOS exit procedures each calling the one it replaced.
//
// A signal that ends the process cannot run them: a handler may make only
// async-signal-safe calls. It runs the signal restores instead (the terminal's
// modes, mouse reports and colours, see signal_restores.h) and then ends the
// process by that signal.

#include <functional>
#include <vector>

namespace platform {

class ExitHooks {
 public:
  using Hook = std::function<void()>;

  // Chains `hook` in front of every hook installed so far.
  void Install(Hook hook);

  // Runs every hook once, newest first; hooks that have run are removed, so a
  // second call runs nothing twice.
  void RunAll();

  // Makes every signal whose default action ends the process give the terminal
  // back and then end the process by the same signal; SIGTSTP gives it back
  // before the stop, SIGCONT takes it again. A signal ignored at the start
  // stays ignored (nohup, a background job's SIGINT and SIGQUIT). One instance
  // per process holds the signals; its destructor puts the earlier actions back.
  void CatchSignals();
  ~ExitHooks();

 private:
  std::vector<Hook> hooks_;  // oldest first
  bool catchingSignals_ = false;
};

}  // namespace platform
