#include "platform/exit_hooks.h"

#include <signal.h>

#include <array>
#include <exception>
#include <utility>

namespace platform {

namespace {

constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches the hooks only through process-wide state: the one
// instance holding the signals and the handlers it replaced.
ExitHooks* holder = nullptr;
std::array<struct sigaction, kSignals.size()> replaced{};

sigset_t CaughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

// Keeps the caught signals away while the list of hooks changes, so a
// handler never sees it half changed.
class SignalsHeld {
 public:
  explicit SignalsHeld(bool hold) : hold_(hold) {
    if (!hold_) return;
    sigset_t set = CaughtSignals();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalsHeld() {
    if (hold_) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  bool hold_;
  sigset_t previous_{};
};

void EndBySignal(int signal) {
  if (holder != nullptr) {
    try {
      holder->RunAll();
    } catch (...) {
      // The process ends by the signal whatever a hook ran into.
    }
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace

void ExitHooks::Install(Hook hook) {
  SignalsHeld held(catchingSignals_);
  hooks_.push_back(std::move(hook));
}

void ExitHooks::RunAll() {
  std::exception_ptr first;
  for (;;) {
    Hook hook;
    {
      SignalsHeld held(catchingSignals_);
      if (hooks_.empty()) break;
      hook = std::move(hooks_.back());
      hooks_.pop_back();
    }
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
  SignalsHeld held(true);
  if (holder == nullptr) {
    struct sigaction action {};
    action.sa_handler = EndBySignal;
    action.sa_mask = CaughtSignals();
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &replaced[i]);
  } else {
    holder->catchingSignals_ = false;
  }
  holder = this;
  catchingSignals_ = true;
}

ExitHooks::~ExitHooks() {
  if (!catchingSignals_ || holder != this) return;
  SignalsHeld held(true);
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &replaced[i], nullptr);
  holder = nullptr;
}

}  // namespace platform
