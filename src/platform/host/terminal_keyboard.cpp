#include "platform/host/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host/signal_restores.h"
#include "platform/host/window_size.h"

namespace platform {

// The terminal's modes as they were before a read, the raw modes of the read,
// and whether a read holds raw mode now. The exit hook restores them; so do the
// signal restores, which may only call tcsetattr: every change to these fields
// is made with the signals held.
struct TerminalKeyboard::Modes {
  int fd = 0;
  termios saved{};
  termios rawModes{};
  volatile std::sig_atomic_t raw = 0;
  volatile std::sig_atomic_t givenBack = 0;  // a stop gave the terminal its saved modes

  void Restore() {
    SignalsHeld held;
    if (raw) {
      tcsetattr(fd, TCSANOW, &saved);
      raw = 0;
    }
  }

  // Signal restores.
  static void GiveBack(void* context) {
    auto* modes = static_cast<Modes*>(context);
    if (modes->raw && !modes->givenBack) {
      tcsetattr(modes->fd, TCSANOW, &modes->saved);
      modes->givenBack = 1;
    }
  }
  static void TakeBack(void* context) {
    auto* modes = static_cast<Modes*>(context);
    if (!modes->givenBack) return;
    modes->givenBack = 0;
    if (modes->raw) tcsetattr(modes->fd, TCSANOW, &modes->rawModes);
  }
};

namespace {

// Raw mode: no line editing, no echo, CR not turned into LF, no flow control;
// Ctrl+C still interrupts. Pending input is kept. False when the modes could not
// be read or set (the terminal stays as it was).
bool EnterRawMode(TerminalKeyboard::Modes& modes) {
  SignalsHeld held;
  termios current{};
  if (tcgetattr(modes.fd, &current) != 0) return false;
  termios raw = current;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  modes.saved = current;
  modes.rawModes = raw;
  modes.raw = 1;
  if (tcsetattr(modes.fd, TCSANOW, &raw) != 0) modes.raw = 0;
  return modes.raw != 0;
}

// Raw mode for the length of one read, unless it is held already.
class RawScope {
 public:
  explicit RawScope(TerminalKeyboard::Modes* modes, bool terminal) : modes_(terminal ? modes : nullptr) {
    if (!modes_ || modes_->raw || !EnterRawMode(*modes_)) modes_ = nullptr;
  }
  ~RawScope() {
    if (modes_) modes_->Restore();
  }
  RawScope(const RawScope&) = delete;
  RawScope& operator=(const RawScope&) = delete;

 private:
  TerminalKeyboard::Modes* modes_;
};

}  // namespace

TerminalKeyboard::TerminalKeyboard(ExitHooks& exitHooks, int fd)
    : fd_(fd),
      terminal_(isatty(fd) == 1),
      modes_(std::make_shared<Modes>()),
      signalRestore_(Modes::GiveBack, Modes::TakeBack, modes_.get()) {
  modes_->fd = fd;
  std::weak_ptr<Modes> modes = modes_;
  exitHooks.Install([modes] {
    if (auto held = modes.lock()) held->Restore();
  });
}

TerminalKeyboard::~TerminalKeyboard() { modes_->Restore(); }

void TerminalKeyboard::FlushTypeAhead() {
  if (!terminal_) return;
  tcflush(fd_, TCIFLUSH);
  pendingKeys_.clear();
  unread_.reset();
  blockStart_ = blockEnd_ = 0;
}

void TerminalKeyboard::HoldKeyMode(bool hold) {
  if (!terminal_ || hold == held_) return;
  if (hold) {
    // Already raw (an exit hook cannot have run): nothing to hold on top.
    held_ = !modes_->raw && EnterRawMode(*modes_);
  } else {
    held_ = false;
    modes_->Restore();
  }
}

std::optional<std::uint8_t> TerminalKeyboard::ReadByte(int timeoutMilliseconds) {
  // The wait is always a poll, never a blocking read: a signal ends a poll
  // even where it restarts other calls, so a continuation after a stop is
  // seen here and the screen drawn again before the wait goes on.
  for (;;) {
    // Both are taken, so that one redraw answers both.
    const bool resumed = TakeResumed();
    const bool resized = TakeWindowChanged();
    if (resumeListener_ && (resumed || resized)) resumeListener_();
    if (blockStart_ < blockEnd_) return block_[blockStart_++];
    pollfd wanted{fd_, POLLIN, 0};
    int ready = poll(&wanted, 1, timeoutMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return std::nullopt;
    const ssize_t got = read(fd_, block_.data(), terminal_ ? block_.size() : 1);
    if (got > 0) {
      blockStart_ = 1;
      blockEnd_ = static_cast<std::size_t>(got);
      return block_[0];
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return std::nullopt;  // end of input, or a terminal that went away
  }
}

std::optional<TerminalKeyboard::Item> TerminalKeyboard::ReadKeyOrMouse() {
  if (!pendingKeys_.empty()) {
    std::uint8_t key = pendingKeys_.front();
    pendingKeys_.pop_front();
    return Item{key, std::nullopt};
  }
  RawScope raw(modes_.get(), terminal_);
  for (;;) {
    std::optional<std::uint8_t> first = unread_;
    unread_.reset();
    if (!first) first = ReadByte(-1);
    if (!first) return std::nullopt;
    if (!terminal_) return Item{first, std::nullopt};
    // Keys typed between two reads met the terminal's cooked modes, which turn
    // Enter into LF; Enter is CR on the PC.
    if (*first == '\n') first = '\r';
    TerminalInput input =
        DecodeTerminalInput(*first, [this] { return ReadByte(kSequenceMilliseconds); });
    unread_ = input.unread;
    if (input.mouse) return Item{std::nullopt, input.mouse};
    if (input.keyBytes.empty()) continue;  // a sequence that is no key
    pendingKeys_.insert(pendingKeys_.end(), input.keyBytes.begin() + 1, input.keyBytes.end());
    return Item{static_cast<std::uint8_t>(input.keyBytes.front()), std::nullopt};
  }
}

std::optional<std::uint8_t> TerminalKeyboard::ReadKeyByte() {
  for (;;) {
    auto item = ReadKeyOrMouse();
    if (!item) return std::nullopt;
    if (item->key) return item->key;
    if (mouseListener_) mouseListener_(*item->mouse);
  }
}

}  // namespace platform
