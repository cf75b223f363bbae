#pragma once
// The signals that ask a supervising program to stop (SIGTERM, SIGHUP,
// SIGINT), taken as events through a signalfd instead of by a handler: they
// are blocked while an object lives, so each arrives once, read where the
// program polls, and none cuts a step short. The children it spawns get
// them unblocked (see child_process.h). Or, below, noted by a handler for a
// program whose waits they are to cut short.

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

// The other way, for a program that must have its waits cut short by a
// stop signal (a poll or a read ends with kInterrupted) and whose children
// get the signals unblocked (Child::Exec puts them back at their default):
// a handler that only notes SIGTERM, SIGHUP and SIGINT, restarting nothing
// they interrupt, to be asked with StopNoted wherever the program waits.
void NoteStopSignals();
// Whether a stop signal came since NoteStopSignals.
bool StopNoted();

// A write to a pipe or socket whose reader has gone fails (EPIPE) instead of
// ending the program with SIGPIPE.
void IgnoreBrokenPipes();

}  // namespace platform
