#pragma once
// The keyboard of a process: standard input. On a terminal the keys come in raw
// mode, held only while a key is read and restored after every read, at the
// exit hooks and on the signals they catch (given back for a stop, taken again
// when the process continues); the terminal's escape sequences
// become the PC's extended keys (see terminal_sequences.h). A terminal's
// input is read in blocks of what is there (a paste of any size costs a
// read per block, not per key). Off a terminal (a pipe, a file) bytes are
// read one at a time, exactly as they come: what follows is left for
// whoever reads the input next.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/host/exit_hooks.h"
#include "platform/pc/keyboard.h"
#include "platform/host/signal_restores.h"
#include "platform/host/terminal_sequences.h"

namespace platform {

class TerminalKeyboard : public Keyboard {
 public:
  // Reads `fd` (standard input by default); installs the hook that gives the
  // terminal back its modes at every end of the run.
  explicit TerminalKeyboard(ExitHooks& exitHooks, int fd = 0);
  ~TerminalKeyboard() override;
  TerminalKeyboard(const TerminalKeyboard&) = delete;
  TerminalKeyboard& operator=(const TerminalKeyboard&) = delete;

  bool IsTerminal() const { return terminal_; }

  // Discards the terminal's pending input; input that is not a terminal is left alone.
  void FlushTypeAhead() override;
  // The next key byte; mouse reports met on the way go to the mouse listener.
  std::optional<std::uint8_t> ReadKeyByte() override;
  void HoldKeyMode(bool hold) override;

  // One key byte or one mouse report, waiting for it; nullopt when the input ends.
  struct Item {
    std::optional<std::uint8_t> key;
    std::optional<MouseReport> mouse;
  };
  std::optional<Item> ReadKeyOrMouse();

  // Who hears of mouse reports read while only keys are wanted (a line being typed).
  void SetMouseListener(std::function<void(const MouseReport&)> listener) { mouseListener_ = std::move(listener); }
  // Who draws the screen again when a wait for a key finds that the process
  // continued after a stop (the terminal showed the shell meanwhile) or that
  // the terminal's window changed size (while a WindowChangeWatch lives).
  void SetResumeListener(std::function<void()> listener) { resumeListener_ = std::move(listener); }

  // How long the rest of an escape sequence may take to arrive.
  static constexpr int kSequenceMilliseconds = 50;

  struct Modes;  // the terminal's saved modes (defined where they are used)

 private:
  std::optional<std::uint8_t> ReadByte(int timeoutMilliseconds);

  int fd_;
  bool terminal_;
  std::shared_ptr<Modes> modes_;  // shared with the exit hook, which may outlive us
  SignalRestore signalRestore_;   // gives the modes back on a signal while they live
  std::deque<std::uint8_t> pendingKeys_;
  std::optional<std::uint8_t> unread_;
  // A terminal's bytes read and not yet handed out.
  std::array<std::uint8_t, 4096> block_{};
  std::size_t blockStart_ = 0, blockEnd_ = 0;
  std::function<void(const MouseReport&)> mouseListener_;
  std::function<void()> resumeListener_;
  bool held_ = false;
};

}  // namespace platform
