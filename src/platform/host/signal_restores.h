#pragma once
// What a signal may still put right before the process ends or stops: the
// terminal's modes, its mouse reports, its colours. A signal handler can run
// nothing but async-signal-safe calls, so each restore is a plain function over
// state its owner prepared beforehand, calling only such functions (tcsetattr,
// write). The exit hooks do the ordinary ends of a run; these are for signals.

#include <csignal>

namespace platform {

class SignalRestore {
 public:
  using Action = void (*)(void* context);
  static constexpr int kCapacity = 8;

  // kTerminal: what the process holds of its terminal, given back while it
  // owns the terminal. kAtEnd: what it holds of something else (a caller's
  // line inherited from a front end), given back whenever a signal ends the
  // process, in the foreground or not; a stop leaves it as it is.
  enum class Scope { kTerminal, kAtEnd };

  // Registered until destroyed. `giveBack` runs when a signal ends or stops the
  // process, `takeBack` (may be null) when it continues after a stop.
  SignalRestore(Action giveBack, Action takeBack, void* context, Scope scope = Scope::kTerminal);
  ~SignalRestore();
  SignalRestore(const SignalRestore&) = delete;
  SignalRestore& operator=(const SignalRestore&) = delete;
};

// Every registered restore of the terminal, newest first. Async-signal-safe.
// A take-back does something only once after each give-back.
void GiveTerminalBack();
// Every restore of kAtEnd scope, newest first. Async-signal-safe.
void GiveBackAtEnd();
void TakeTerminalBack();
// How many times the terminal was given back so far: whoever keeps track of
// what the terminal shows knows by a change that its cursor and colours may
// be others now.
unsigned TerminalGiveBacks();

// Noted by the handler of SIGCONT: the terminal showed other things while the
// process was stopped, so the screen wants drawing again. TakeResumed tells
// once whether that happened since it last asked.
void NoteResumed();
bool TakeResumed();

// Keeps the signals away for its lifetime (all but the terminal's SIGTTIN and
// SIGTTOU), so a handler never sees the state of a restore half changed.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

}  // namespace platform
