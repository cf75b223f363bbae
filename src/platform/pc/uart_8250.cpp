/*
 * Models the chip's registers on top of a SerialLine. Read and Write work on latches and pending
 * causes, and Write passes format, break and modem control changes straight to the line. Poll
 * carries at most one byte each way per call and refreshes the modem status. Present guards each
 * register access and opens the line at the first one; until then Poll and Release do nothing and
 * InterruptRequest stays false, so polling alone never opens it.
 */
#include "platform/pc/uart_8250.h"

namespace platform {

namespace {
constexpr std::uint8_t kIerReceived = 0x01;
constexpr std::uint8_t kIerTransmit = 0x02;
constexpr std::uint8_t kIerLine = 0x04;
constexpr std::uint8_t kIerModem = 0x08;

constexpr std::uint8_t kIirNone = 0x01;
constexpr std::uint8_t kIirLine = 0x06;
constexpr std::uint8_t kIirReceived = 0x04;
constexpr std::uint8_t kIirTransmit = 0x02;
constexpr std::uint8_t kIirModem = 0x00;
}  // namespace

bool Uart8250::Present() {
  if (line_ == nullptr) return false;
  if (!opened_) {
    // Set before Open, so the attempt is made once; on failure the null line_ answers later
    // accesses.
    opened_ = true;
    if (!line_->Open()) {
      line_ = nullptr;
      return false;
    }
    mcr_ = line_->InitialModemControl() & (kMcrDtr | kMcrRts);
    controlKnown_ = true;
    // Starts equal to what the line reported, so writing the same DTR and RTS back causes no
    // SetModemControl call.
    lineControl_ = mcr_;
  }
  return true;
}

std::uint8_t Uart8250::ModemBits(ModemInputs inputs) const {
  return static_cast<std::uint8_t>((inputs.cts ? 0x10 : 0) | (inputs.dsr ? 0x20 : 0) |
                                   (inputs.ri ? 0x40 : 0) | (inputs.dcd ? 0x80 : 0));
}

// The order of the tests is the priority. With a line error and data both pending and enabled this
// gives 06h; once an LSR read clears the error, 04h.
std::uint8_t Uart8250::Identification() const {
  if ((ier_ & kIerLine) && (lsrFlags_ & kLsrErrors)) return kIirLine;
  if ((ier_ & kIerReceived) && (lsrFlags_ & kLsrDataReady)) return kIirReceived;
  if ((ier_ & kIerTransmit) && thrEmptyPending_) return kIirTransmit;
  if ((ier_ & kIerModem) && (msr_ & 0x0F)) return kIirModem;
  return kIirNone;
}

bool Uart8250::InterruptRequest() const {
  return line_ != nullptr && opened_ && (mcr_ & kMcrOut2) && Identification() != kIirNone;
}

std::uint8_t Uart8250::Read(int offset) {
  if (!Present()) return 0xFF;
  const bool dlab = lcr_ & kLcrDlab;
  switch (offset & 7) {
    case 0:
      if (dlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      // Frees the receiver for the next Poll; rbr_ keeps its value, so another read before then
      // returns the same byte.
      lsrFlags_ &= static_cast<std::uint8_t>(~kLsrDataReady);
      return rbr_;
    case 1:
      if (dlab) return static_cast<std::uint8_t>(divisor_ >> 8);
      return ier_;
    case 2: {
      const std::uint8_t iir = Identification();
      // Reading IIR while it shows the transmitter-empty cause clears that cause.
      if (iir == kIirTransmit) thrEmptyPending_ = false;
      return iir;
    }
    case 3:
      return lcr_;
    case 4:
      return mcr_;
    case 5: {
      const std::uint8_t lsr = static_cast<std::uint8_t>(
          lsrFlags_ | (thrFull_ ? 0 : kLsrThrEmpty | kLsrTxEmpty));
      // Only the error bits go; data ready lasts until the receive register is read.
      lsrFlags_ &= static_cast<std::uint8_t>(~kLsrErrors);
      return lsr;
    }
    case 6: {
      const std::uint8_t msr = msr_;
      // Drops the change bits, and the modem cause with them, but keeps the input levels.
      msr_ &= 0xF0;
      return msr;
    }
    default:
      return scratch_;
  }
}

void Uart8250::Write(int offset, std::uint8_t value) {
  if (!Present()) return;
  const bool dlab = lcr_ & kLcrDlab;
  switch (offset & 7) {
    case 0:
      if (dlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
        return;
      }
      // A byte written over one not yet taken replaces it, as on the chip.
      thr_ = value;
      thrFull_ = true;
      thrEmptyPending_ = false;
      return;
    case 1: {
      if (dlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        return;
      }
      const std::uint8_t before = ier_;
      ier_ = value & 0x0F;
      // Enabling the transmitter interrupt with the holding register empty
      // raises it at once.
      if (!(before & kIerTransmit) && (ier_ & kIerTransmit) && !thrFull_) thrEmptyPending_ = true;
      return;
    }
    case 2:
      return;  // no FIFO control register on an 8250
    case 3:
      lcr_ = value;
      ConfigureFormat();
      return;
    case 4:
      mcr_ = value & 0x1F;
      ConfigureControl();
      return;
    case 5:
    case 6:
      return;  // status registers are read-only
    default:
      scratch_ = value;
      return;
  }
}

// The divisor is written in two halves, so the line hears of it only once DLAB is clear: after LCR
// 83h, 0Ch and 00h only fill divisor_, then LCR 03h sends divisor 12 with format 03h. Break is
// masked out of the format and follows its bit even while DLAB is set.
void Uart8250::ConfigureFormat() {
  if (!(lcr_ & kLcrDlab)) {
    const LineFormat format{divisor_, static_cast<std::uint8_t>(lcr_ & 0x3F)};
    if (!configured_ || !(format == lineFormat_)) {
      configured_ = true;
      lineFormat_ = format;
      line_->Configure(format);
    }
  }
  const bool breakOn = lcr_ & kLcrBreak;
  if (breakOn != breakOn_) {
    breakOn_ = breakOn;
    line_->SetBreak(breakOn);
  }
}

void Uart8250::ConfigureControl() {
  const std::uint8_t control = mcr_ & (kMcrDtr | kMcrRts);
  if (!controlKnown_ || control != lineControl_) {
    controlKnown_ = true;
    lineControl_ = control;
    line_->SetModemControl(control & kMcrDtr, control & kMcrRts);
  }
}

void Uart8250::Poll() {
  if (line_ == nullptr || !opened_) return;
  line_->Poll();
  if (thrFull_ && line_->CanTransmit()) {
    line_->Transmit(thr_);
    thrFull_ = false;
    thrEmptyPending_ = true;
  }
  // An unread character keeps the next one waiting in the line, so nothing is overwritten here.
  if (!(lsrFlags_ & kLsrDataReady)) {
    if (auto received = line_->Receive()) {
      rbr_ = received->byte;
      lsrFlags_ |= static_cast<std::uint8_t>(kLsrDataReady | (received->errors & kLsrErrors));
    }
  }
  const std::uint8_t inputs = ModemBits(line_->Modem());
  // The first poll takes the levels without change bits, so inputs already on raise no modem
  // interrupt.
  if (modemKnown_) {
    const std::uint8_t before = msr_ & 0xF0;
    const std::uint8_t changed = before ^ inputs;
    std::uint8_t deltas = 0;
    if (changed & 0x10) deltas |= 0x01;
    if (changed & 0x20) deltas |= 0x02;
    if ((before & 0x40) && !(inputs & 0x40)) deltas |= 0x04;  // trailing edge of RI
    if (changed & 0x80) deltas |= 0x08;
    // Changes accumulate until MSR is read: 30h with CTS dropping gives inputs 20h, change 01h,
    // and so 21h.
    msr_ = static_cast<std::uint8_t>(inputs | (msr_ & 0x0F) | deltas);
  } else {
    modemKnown_ = true;
    msr_ = inputs;
  }
}

void Uart8250::Release() {
  if (line_ == nullptr || !opened_) return;
  if (thrFull_) {
    // Sent without asking CanTransmit, as the line closes next.
    line_->Transmit(thr_);
    thrFull_ = false;
  }
  line_->Close();
}

}  // namespace platform
