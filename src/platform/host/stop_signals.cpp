/*
 * Offers two separate ways to learn of a stop: an object that blocks the signals and reads them
 * from a descriptor, and a handler that sets a flag.
 */
#include "platform/host/stop_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace platform {

namespace {

volatile sig_atomic_t stopNoted = 0;
void NoteStop(int) { stopNoted = 1; }

}  // namespace

StopSignals::StopSignals() {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGTERM);
  sigaddset(&stops, SIGHUP);
  sigaddset(&stops, SIGINT);
  // Blocked before the descriptor is made, since an unblocked signal takes its usual action
  // instead of waiting to be read.
  sigprocmask(SIG_BLOCK, &stops, &previous_);
  fd_ = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::~StopSignals() {
  if (fd_ >= 0) close(fd_);
  // A stop signal still pending is delivered here if the old mask lets it through.
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

std::optional<int> StopSignals::Take() {
  signalfd_siginfo info {};
  if (fd_ < 0 || read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return std::nullopt;
  return static_cast<int>(info.ssi_signo);
}

void NoteStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

bool StopNoted() { return stopNoted != 0; }

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
