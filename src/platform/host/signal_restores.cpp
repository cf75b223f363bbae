#include "platform/host/signal_restores.h"

#include <pthread.h>

#include <atomic>
#include <stdexcept>

namespace platform {

namespace {

struct Entry {
  const SignalRestore* owner = nullptr;
  SignalRestore::Action giveBack = nullptr;
  SignalRestore::Action takeBack = nullptr;
  void* context = nullptr;
  SignalRestore::Scope scope = SignalRestore::Scope::kTerminal;
};

// Changed only while every signal is held, so a handler reads a whole list.
Entry entries[SignalRestore::kCapacity];
volatile std::sig_atomic_t count = 0;
// Given back and not yet taken again: a take-back runs once after each give-back.
volatile std::sig_atomic_t given = 0;

std::atomic<int> resumed{0};
std::atomic<unsigned> giveBacks{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<unsigned>::is_always_lock_free,
              "signal handlers change them");

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigfillset(&held);
  // A background process that touches the terminal must still be stopped by
  // these: held, they would let it change the modes under the shell.
  sigdelset(&held, SIGTTOU);
  sigdelset(&held, SIGTTIN);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

SignalRestore::SignalRestore(Action giveBack, Action takeBack, void* context, Scope scope) {
  SignalsHeld held;
  if (count >= kCapacity) throw std::logic_error("too many signal restores");
  entries[count] = {this, giveBack, takeBack, context, scope};
  std::atomic_signal_fence(std::memory_order_release);
  count = count + 1;
}

SignalRestore::~SignalRestore() {
  SignalsHeld held;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    if (entries[i].owner != this) entries[kept++] = entries[i];
  }
  count = kept;
}

void GiveTerminalBack() {
  std::atomic_signal_fence(std::memory_order_acquire);
  for (int i = count - 1; i >= 0; --i) {
    if (entries[i].scope == SignalRestore::Scope::kTerminal) entries[i].giveBack(entries[i].context);
  }
  given = 1;
  giveBacks.fetch_add(1);
}

void GiveBackAtEnd() {
  std::atomic_signal_fence(std::memory_order_acquire);
  for (int i = count - 1; i >= 0; --i) {
    if (entries[i].scope == SignalRestore::Scope::kAtEnd) entries[i].giveBack(entries[i].context);
  }
}

unsigned TerminalGiveBacks() { return giveBacks.load(); }

void TakeTerminalBack() {
  if (!given) return;
  given = 0;
  std::atomic_signal_fence(std::memory_order_acquire);
  for (int i = count - 1; i >= 0; --i) {
    if (entries[i].scope == SignalRestore::Scope::kTerminal && entries[i].takeBack != nullptr) {
      entries[i].takeBack(entries[i].context);
    }
  }
}

void NoteResumed() { resumed.store(1); }

bool TakeResumed() { return resumed.exchange(0) != 0; }

}  // namespace platform
