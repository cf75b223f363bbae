#pragma once
// A host line behind a UART: a tty or pty device, or an inherited file
// descriptor ("fd:N": a front end's TCP or AF_UNIX socket, a pipe).
//
// - A tty takes its rate and format from the divisor and LCR (rates without a
//   B-constant through termios2), DTR and RTS through TIOCMSET and reports its
//   modem status through TIOCMGET. HUPCL is cleared at once and in the settings
//   put back at close, so that closing keeps DTR up and the caller connected.
// - Where the modem ioctls do not apply (a pty, a socket), CTS, DSR and DCD
//   read as up while the line is open; DCD drops when the other end closes
//   (both ways, or with a reset: a socket whose caller has shut down only
//   its sending side is still a line the caller reads).
// - At close the host's own settings go back, except the rate and format the
//   UART was programmed with, which stay for the door (as the chip's would).
// - On a tty the transmitter counts as empty when the host's output queue has
//   room, so draining the driver's buffer means the bytes really left; close
//   waits a bounded time for the rest. On a socket or pipe a byte the kernel
//   has accepted counts as sent: it reaches the far end after we exit, so
//   nothing waits for the peer to read; close hands on what is gathered.
// - Received characters are taken from a device (a tty, a pty, a serial
//   port) no faster than the UART could receive them at its rate, so a line
//   that never stops sending cannot hold a run up. From an inherited socket,
//   pipe or file, and from a FIFO, nothing at all is read: what the caller
//   types during the banner is the door's, and a file's offset is left as it
//   was. Only whether the other end has gone is looked at.
// - An inherited descriptor is left as found: same number, its flags put back,
//   never shut down, so the door that inherits it next talks to the caller.

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/pc/receive_pacer.h"
#include "platform/pc/serial_line.h"
#include "platform/host/signal_restores.h"

namespace platform {

class HostSerialLine : public SerialLine {
 public:
  // `where`: a device path, or "fd:N" for a descriptor the process inherited.
  // An inherited descriptor is looked at here, before the run opens files of
  // its own, so that a number that was not open then is never taken for one
  // of the run's files later.
  explicit HostSerialLine(std::string where);
  ~HostSerialLine() override;
  HostSerialLine(const HostSerialLine&) = delete;
  HostSerialLine& operator=(const HostSerialLine&) = delete;

  bool Open() override;
  std::uint8_t InitialModemControl() override;
  bool RealTime() const override { return true; }
  std::string Name() const override { return where_; }
  int OpenError() const override { return openError_; }
  void Poll() override;
  void Configure(LineFormat format) override;
  void SetModemControl(bool dtr, bool rts) override;
  void SetBreak(bool on) override;
  bool CanTransmit() override;
  void Transmit(std::uint8_t byte) override;
  std::optional<ReceivedByte> Receive() override;
  ModemInputs Modem() override { return modem_; }

  // Hands on what is still to go (bounded wait), puts the settings back with
  // HUPCL cleared and the descriptor's flags as they were, and closes the
  // device (an inherited descriptor stays open).
  void Close() override;
  // What is gathered goes to the host, with a wait of about a second while
  // it takes none; what it still will not take is dropped and counted, as are
  // the bytes dropped since the other end went. A tty's output queue is not
  // waited for: the bytes in it have reached the line.
  Undelivered HandOn() override;

  // Bytes in a tty's output queue not yet sent; 0 for anything else.
  int QueuedOutput() const;
  bool HungUp() const { return hungUp_; }

  // Output queue level under which a tty's transmitter counts as empty.
  static constexpr int kRoom = 16;
  // How long bytes for a socket or pipe are gathered before they are written.
  static constexpr std::uint64_t kGatherNs = 1'000'000;

 private:
  bool Fail(int error);
  // Puts the host's settings (but the UART's rate and format) and the
  // descriptor's flags back. Async-signal-safe: a signal that ends the run
  // does it too, so the door still finds the line as the front end left it.
  void RestoreDescriptor();
  static void GiveBackOnSignal(void* line);
  // Bytes the host took of `data`: 0 when it would block, or when the other
  // end is gone (hungUp_ then tells).
  std::size_t WriteSome(const std::uint8_t* data, std::size_t size);
  // The other end is gone, or the host refused the line with `error`.
  void HangUp(int error);
  void FlushOutput();
  void ReadInput();
  // For a line that is not read: whether its other end has closed.
  void WatchForHangup();
  void ReadModem();
  void ApplyFormat(LineFormat format);

  std::string where_;
  int openError_ = 0;
  // An inherited descriptor as it was when the line was made.
  int inheritedError_ = 0;
  dev_t inheritedDevice_ = 0;
  ino_t inheritedInode_ = 0;

  int fd_ = -1;
  bool ownsFd_ = false;
  bool isTty_ = false;
  bool isSocket_ = false;
  bool isPipe_ = false;
  bool receives_ = false;  // a device: received bytes are taken
  bool modemIoctls_ = false;
  bool hungUp_ = false;
  int hangUpError_ = 0;     // why: 0 for a close of the other end, else the host's error
  std::size_t dropped_ = 0;  // bytes handed on and dropped since the last HandOn
  bool inputEnded_ = false;  // end of file on something that is not a line, or not readable
  int savedFlags_ = -1;
  bool haveSaved_ = false;
  termios saved_{};
  unsigned arbitraryRate_ = 0;  // a rate set through termios2, kept at close
  // Bytes handed on and not yet taken by the host. A tty takes each at once.
  // For a socket or pipe they are gathered for a moment and written together:
  // an AF_UNIX socket charges a whole buffer's worth of its send room for
  // every write, so byte by byte a peer that reads only later would stop
  // taking them after a few hundred.
  std::array<std::uint8_t, 4096> out_{};
  std::size_t outCount_ = 0;
  std::uint64_t outSinceNs_ = 0;  // when the oldest of them was handed on
  std::array<std::uint8_t, 512> input_{};
  std::size_t inputStart_ = 0;
  std::size_t inputCount_ = 0;
  ReceivePacer pacer_;
  ModemInputs modem_{true, true, false, true};
  std::optional<SignalRestore> signalRestore_;  // while the line is open
};

// Sets the rate (when it has a B-constant), data bits, stop bits and parity
// of `settings` from the UART's divisor and LCR, and clears HUPCL.
void ApplyLineFormat(termios& settings, LineFormat format);

}  // namespace platform
