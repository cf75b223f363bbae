#include "platform/host/exit_hooks.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <utility>

#include "platform/host/signal_restores.h"

namespace platform {

namespace {

// Signals whose default action ends the process. SIGTRAP is left to
// debuggers; SIGKILL and SIGSTOP cannot be caught. The real-time signals,
// which end the process too, are added where the signals are caught.
constexpr int kEnding[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGABRT, SIGBUS,    SIGFPE,
                           SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,   SIGSTKFLT,
                           SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// A handler reaches the actions it replaced only through process-wide state.
ExitHooks* holder = nullptr;
struct sigaction replaced[NSIG];
bool caught[NSIG];

// A fault of the running instruction: returning from the handler runs it
// again, now under the action the signal had before (the sanitizers' report,
// or the default end with its core dump).
bool IsFault(int signal, const siginfo_t* info) {
  const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
  return fault && info != nullptr && info->si_code > 0;
}

void Unblock(int signal) {
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Whether the process owns its terminal now. In the background the terminal
// is the shell's: touching its modes would only stop the process (SIGTTOU),
// so a background process leaves it alone, and one continued there (`bg`)
// takes it again only when it comes to the front.
bool InForeground() {
  for (int fd = 0; fd <= 2; ++fd) {
    const pid_t group = tcgetpgrp(fd);
    if (group != -1) return group == getpgrp();
  }
  return true;  // no terminal at all
}

// Every call here is async-signal-safe.
void EndBySignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  GiveBackAtEnd();
  if (InForeground()) GiveTerminalBack();
  sigaction(signal, &replaced[signal], nullptr);
  if (!IsFault(signal, info)) {
    raise(signal);
    Unblock(signal);  // the earlier action (the default: the end) takes it here
  }
  errno = savedErrno;
}

void CatchAgain(int signal);

// Back at work after a stop, or after a continuation without one (SIGSTOP).
void Resume() {
  if (!InForeground()) return;
  TakeTerminalBack();
  NoteResumed();
}

// Ctrl-Z: the terminal goes back to the shell for the length of the stop.
void StopBySignal(int signal, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (InForeground()) GiveTerminalBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(signal, &stop, nullptr);
  raise(signal);
  Unblock(signal);  // stopped here until SIGCONT
  CatchAgain(signal);
  // A process group without a shell to continue it (an orphaned one) is not
  // stopped at all; either way the process runs on from here.
  Resume();
  errno = savedErrno;
}

void ContinueBySignal(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  Resume();
  errno = savedErrno;
}

bool Catch(int signal, void (*handler)(int, siginfo_t*, void*), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  // Restarting keeps the rest of the program free of interrupted calls when
  // a stop and its continuation return from their handlers; waits in poll
  // still end, which lets the keyboard notice the continuation.
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  // Everything else waits for the handler, but the terminal's own stops.
  sigfillset(&action.sa_mask);
  sigdelset(&action.sa_mask, SIGTTOU);
  sigdelset(&action.sa_mask, SIGTTIN);
  return sigaction(signal, &action, previous) == 0;
}

void CatchAgain(int signal) { Catch(signal, StopBySignal, nullptr); }

// A signal the process was started with ignored (nohup's SIGHUP) stays
// ignored. The handler goes in and the ignoring comes back in one call each,
// not a query before every signal: with every signal held meanwhile, one
// that arrives in between is discarded as the ignoring would have.
void CatchSignal(int signal, void (*handler)(int, siginfo_t*, void*)) {
  if (!Catch(signal, handler, &replaced[signal])) return;
  if (replaced[signal].sa_handler == SIG_IGN) {
    sigaction(signal, &replaced[signal], nullptr);
    return;
  }
  caught[signal] = true;
}

}  // namespace

void ExitHooks::Install(Hook hook) { hooks_.push_back(std::move(hook)); }

void ExitHooks::RunAll() {
  std::exception_ptr first;
  while (!hooks_.empty()) {
    Hook hook = std::move(hooks_.back());
    hooks_.pop_back();
    // Every hook runs even when one before it fails; the first failure is
    // reported once all have run.
    try {
      if (hook) hook();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void ExitHooks::CatchSignals() {
  if (catchingSignals_) return;
  if (holder == nullptr) {
    SignalsHeld held;
    for (int signal : kEnding) CatchSignal(signal, EndBySignal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) CatchSignal(signal, EndBySignal);
    CatchSignal(SIGTSTP, StopBySignal);
    CatchSignal(SIGCONT, ContinueBySignal);
  } else {
    holder->catchingSignals_ = false;
  }
  holder = this;
  catchingSignals_ = true;
}

ExitHooks::~ExitHooks() {
  if (!catchingSignals_ || holder != this) return;
  SignalsHeld held;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!caught[signal]) continue;
    sigaction(signal, &replaced[signal], nullptr);
    caught[signal] = false;
  }
  holder = nullptr;
}

}  // namespace platform
