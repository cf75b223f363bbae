#pragma once
// A host line behind a UART: a tty or pty device, or an inherited file
// descriptor ("fd:N", e.g. a telnet front end's socket).
//
// - A tty takes its rate and format from the divisor and LCR (rates without a
//   B-constant through termios2), DTR and RTS through TIOCMSET and reports its
//   modem status through TIOCMGET. HUPCL is cleared at once and in the settings
//   put back at close, so that closing keeps DTR up and the caller connected.
// - Where the modem ioctls do not apply (a pty, a socket), CTS, DSR and DCD
//   read as up while the line is open; DCD drops when the other end closes.
// - At close the host's own settings go back, except the rate and format the
//   UART was programmed with, which stay for the door (as the chip's would).
// - The transmitter counts as empty when the host's output queue has room, so
//   draining the driver's buffer means the bytes really left; close waits a
//   bounded time for the rest.

#include <termios.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/serial_line.h"

namespace platform {

class HostSerialLine : public SerialLine {
 public:
  // `where`: a device path, or "fd:N" for a descriptor the process inherited.
  explicit HostSerialLine(std::string where);
  ~HostSerialLine() override;
  HostSerialLine(const HostSerialLine&) = delete;
  HostSerialLine& operator=(const HostSerialLine&) = delete;

  bool Open() override;
  std::uint8_t InitialModemControl() override;
  bool RealTime() const override { return true; }
  void Poll() override;
  void Configure(LineFormat format) override;
  void SetModemControl(bool dtr, bool rts) override;
  void SetBreak(bool on) override;
  bool CanTransmit() override;
  void Transmit(std::uint8_t byte) override;
  std::optional<ReceivedByte> Receive() override;
  ModemInputs Modem() override { return modem_; }

  // Waits (bounded) for queued output, puts the settings back with HUPCL
  // cleared and closes the device (an inherited descriptor stays open).
  void Close();

  // Bytes in the host's output queue not yet sent; 0 when it cannot tell.
  int QueuedOutput() const;
  bool HungUp() const { return hungUp_; }

  // Output queue level under which the transmitter counts as empty.
  static constexpr int kRoom = 16;

 private:
  bool WriteByte(std::uint8_t byte);  // false: would block
  void ReadInput();
  void ReadModem();
  void ApplyFormat(LineFormat format);

  std::string where_;
  int fd_ = -1;
  bool ownsFd_ = false;
  bool isTty_ = false;
  bool isSocket_ = false;
  bool modemIoctls_ = false;
  bool hungUp_ = false;
  bool inputEnded_ = false;  // end of file on something that is not a line
  int savedFlags_ = -1;
  bool haveSaved_ = false;
  termios saved_{};
  unsigned arbitraryRate_ = 0;  // a rate set through termios2, kept at close
  std::optional<std::uint8_t> pendingOut_;
  std::array<std::uint8_t, 512> input_{};
  std::size_t inputStart_ = 0;
  std::size_t inputCount_ = 0;
  ModemInputs modem_{true, true, false, true};
};

// Sets the rate (when it has a B-constant), data bits, stop bits and parity
// of `settings` from the UART's divisor and LCR, and clears HUPCL.
void ApplyLineFormat(termios& settings, LineFormat format);

}  // namespace platform
