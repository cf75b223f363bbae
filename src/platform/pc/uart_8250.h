#pragma once
// The 8250/16450 UART model behind one COM address. Its interrupt
// identification and its IRQ output are computed from the register state
// (pending causes masked by IER, gated by OUT2), never queued.

#include <cstdint>

#include "platform/pc/serial_line.h"

namespace platform {

class Uart8250 {
 public:
  // `line` may be null: no device at the address.
  explicit Uart8250(SerialLine* line) : line_(line) {}

  // Whether a UART answers at the address. The line is opened at the first
  // access; a line that cannot be opened leaves the address empty for good.
  bool Present();

  std::uint8_t Read(int offset);
  void Write(int offset, std::uint8_t value);

  // Moves bytes and modem inputs between the line and the registers.
  void Poll();
  // The machine is going: a byte still in the holding register goes to the
  // line, as the chip would still have shifted it out, and the line closes.
  void Release();
  // The level of the UART's interrupt line as the bus sees it.
  bool InterruptRequest() const;
  bool RealTime() const { return line_ != nullptr && line_->RealTime(); }

  // Register bits.
  static constexpr std::uint8_t kLsrDataReady = 0x01;
  static constexpr std::uint8_t kLsrErrors = 0x1E;  // overrun, parity, framing, break
  static constexpr std::uint8_t kLsrThrEmpty = 0x20;
  static constexpr std::uint8_t kLsrTxEmpty = 0x40;
  static constexpr std::uint8_t kMcrDtr = 0x01;
  static constexpr std::uint8_t kMcrRts = 0x02;
  static constexpr std::uint8_t kMcrOut2 = 0x08;
  static constexpr std::uint8_t kLcrBreak = 0x40;
  static constexpr std::uint8_t kLcrDlab = 0x80;

 private:
  std::uint8_t Identification() const;
  void ConfigureFormat();
  void ConfigureControl();
  std::uint8_t ModemBits(ModemInputs inputs) const;

  SerialLine* line_;
  bool opened_ = false;

  std::uint8_t rbr_ = 0;
  std::uint8_t thr_ = 0;
  bool thrFull_ = false;
  bool thrEmptyPending_ = false;  // the transmitter-empty cause, until IIR shows it or THR is written
  std::uint8_t ier_ = 0;
  std::uint8_t lcr_ = 0;
  std::uint8_t mcr_ = 0;
  std::uint8_t lsrFlags_ = 0;  // data ready and error bits
  std::uint8_t msr_ = 0;
  std::uint8_t scratch_ = 0;
  std::uint16_t divisor_ = 0;

  bool modemKnown_ = false;
  bool configured_ = false;
  LineFormat lineFormat_;
  bool controlKnown_ = false;
  std::uint8_t lineControl_ = 0;  // DTR and RTS as last told to the line
  bool breakOn_ = false;
};

}  // namespace platform
