#include "platform/terminal_keyboard.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

// The terminal's modes as they were before a read, and whether a read holds raw
// mode now. The exit hook restores them, also from a signal handler (tcsetattr is
// async-signal-safe).
struct TerminalKeyboard::Modes {
  int fd = 0;
  termios saved{};
  volatile std::sig_atomic_t raw = 0;

  void Restore() {
    if (raw) {
      tcsetattr(fd, TCSANOW, &saved);
      raw = 0;
    }
  }
};

namespace {

// Raw mode: no line editing, no echo, CR not turned into LF, no flow control;
// Ctrl+C still interrupts. Pending input is kept. False when the modes could not
// be read or set (the terminal stays as it was).
bool EnterRawMode(TerminalKeyboard::Modes& modes) {
  termios current{};
  if (tcgetattr(modes.fd, &current) != 0) return false;
  termios raw = current;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  modes.saved = current;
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
    : fd_(fd), terminal_(isatty(fd) == 1), modes_(std::make_shared<Modes>()) {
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
  // Poll first when a timeout is given, and whenever the input turns out to be
  // non-blocking, so that waiting never spins.
  bool wait = timeoutMilliseconds >= 0;
  for (;;) {
    if (wait) {
      pollfd wanted{fd_, POLLIN, 0};
      int ready = poll(&wanted, 1, timeoutMilliseconds);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return std::nullopt;
    }
    std::uint8_t byte = 0;
    ssize_t got = read(fd_, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait = true;
      continue;
    }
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
