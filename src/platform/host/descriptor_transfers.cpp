/*
 * Wraps read, write, send and recv so that a caller branches on a Transfer's kind instead of on -1
 * and errno. Each single-call function makes one system call and hands its result straight to
 * Outcome. ReadToEnd loops over ReadSome, while OfferBytes waits once for room and then makes a
 * single attempt.
 */
#include "platform/host/descriptor_transfers.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/descriptor_waits.h"

namespace platform {

namespace {

// A result of 0 is the end of input for a read but a move of nothing for a write, which is why
// `reading` is passed. No other call may come between the system call and this one, since errno is
// taken here.
Transfer Outcome(ssize_t result, bool reading) {
  Transfer transfer;
  if (result > 0 || (result == 0 && !reading)) {
    transfer.kind = Transfer::Kind::kMoved;
    transfer.count = static_cast<std::size_t>(result);
  } else if (result == 0) {
    transfer.kind = Transfer::Kind::kEnd;
  } else {
    transfer.error = errno;
    transfer.kind = transfer.error == EINTR                                  ? Transfer::Kind::kInterrupted
                    : transfer.error == EAGAIN || transfer.error == EWOULDBLOCK ? Transfer::Kind::kWouldBlock
                                                                               : Transfer::Kind::kFailed;
  }
  return transfer;
}

}  // namespace

Transfer ReadSome(int fd, std::span<char> into) { return Outcome(::read(fd, into.data(), into.size()), true); }

Transfer WriteSome(int fd, std::string_view bytes) { return Outcome(::write(fd, bytes.data(), bytes.size()), false); }

Transfer SendWithoutWaiting(int socket, std::string_view bytes) {
  return Outcome(::send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL), false);
}

Transfer ReceiveWithoutWaiting(int socket, std::span<char> into) {
  return Outcome(::recv(socket, into.data(), into.size(), MSG_DONTWAIT), true);
}

std::string ReadToEnd(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const Transfer got = ReadSome(fd, buffer);
    if (got.kind == Transfer::Kind::kInterrupted) continue;
    // End of input, a failure and an empty non-blocking descriptor all end the loop with what has
    // been gathered so far.
    if (!got.Moved()) return bytes;
    bytes.append(buffer, got.count);
  }
}

void OfferBytes(int fd, std::string_view bytes, std::chrono::milliseconds wait, bool socket) {
  DescriptorWait room{fd, kWritable};
  // kReady can also mean a hang-up or an error alone, so the writable bit is checked as well.
  if (WaitForDescriptor(room, wait) != WaitEnd::kReady || (room.found & kWritable) == 0) return;
  if (socket) {
    SendWithoutWaiting(fd, bytes);
  } else {
    WriteSome(fd, bytes);
  }
}

void ShutDownSending(int socket) { ::shutdown(socket, SHUT_WR); }

}  // namespace platform
