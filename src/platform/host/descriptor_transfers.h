#pragma once
// One read or one write on an open descriptor (a caller's connection, a
// pipe to a child, a socket pair), its outcome as a value: what the caller
// does after an interruption, a full or empty non-blocking descriptor, the
// end of input or a failure is the caller's to decide.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct Transfer {
  enum class Kind {
    kMoved,        // `count` bytes read or written (a write of nothing moves 0)
    kEnd,          // a read found the end of input (the other side closed)
    kInterrupted,  // a signal came first (EINTR): nothing moved
    kWouldBlock,   // nothing to read, or no room, without waiting (EAGAIN)
    kFailed,       // the host refused (`error` says why): nothing moved
  };
  Kind kind = Kind::kFailed;
  std::size_t count = 0;
  int error = 0;  // errno, for kInterrupted, kWouldBlock and kFailed

  bool Moved() const { return kind == Kind::kMoved; }
  // Worth trying again: interrupted, or nothing to do without waiting.
  bool Retry() const { return kind == Kind::kInterrupted || kind == Kind::kWouldBlock; }
};

// What is there to read, at most `into.size()` bytes (read(2)).
Transfer ReadSome(int fd, std::span<char> into);
// As many of the bytes as the descriptor takes in one write (write(2)).
Transfer WriteSome(int fd, std::string_view bytes);
// On a socket, without waiting even when it is blocking, and with no
// SIGPIPE when its peer has gone (EPIPE instead).
Transfer SendWithoutWaiting(int socket, std::string_view bytes);
Transfer ReceiveWithoutWaiting(int socket, std::span<char> into);

// Everything read up to the end of input (again after an interruption);
// what came before a failure.
std::string ReadToEnd(int fd);

// Hands the bytes to a line whose reader may read nothing: waits up to
// `wait` for room, then makes one write, which on a socket never waits
// either (`socket`); what it does not take is dropped.
void OfferBytes(int fd, std::string_view bytes, std::chrono::milliseconds wait, bool socket);

// Closes our sending side of a connected socket: the peer reads the end of
// input, and may still send.
void ShutDownSending(int socket);

}  // namespace platform
