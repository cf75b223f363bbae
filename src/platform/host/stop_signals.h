#pragma once
// The signals that ask a supervising program to stop (SIGTERM, SIGHUP,
// SIGINT), taken as events through a signalfd instead of by a handler: they
// are blocked while an object lives, so each arrives once, read where the
// program polls, and none cuts a step short. The children it spawns get
// them unblocked (see child_process.h).

#include <optional>

#include <signal.h>

namespace platform {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable (POLLIN) when a stop signal is pending.
  int Descriptor() const { return fd_; }
  // The pending stop signal, taken; nullopt when none is.
  std::optional<int> Take();

 private:
  int fd_ = -1;
  sigset_t previous_;
};

}  // namespace platform
