/*
 * Runs up to four serial ports from their interrupts, with a receive and a transmit ring for each.
 * Opening a port programs its UART and attaches it to a slot, which owns one interrupt vector and
 * may serve several ports. From then on SendChar feeds the transmitter or its ring, while
 * EnterSlot, ServiceSlot and ServicePort move bytes between the rings and the UART. Both sides
 * share the port's indexes and flags, so decisions that depend on several of them are made with
 * interrupts off. Closing drains the transmit ring first, then silences the UART, and gives the
 * vector back when the slot's last port leaves.
 */
#include "doorif/serial/serial_driver.h"

#include <new>
#include <optional>

#include "platform/host/exit_hooks.h"
#include "platform/pc/machine.h"

namespace hgears {

namespace {

// UART registers, as offsets from the base address.
constexpr std::uint16_t kData = 0;
// While kLcrDlab is set in the line control register, this offset and kData reach the high and low
// byte of the baud rate divisor instead.
constexpr std::uint16_t kInterruptEnable = 1;
constexpr std::uint16_t kIdentification = 2;
constexpr std::uint16_t kLineControl = 3;
constexpr std::uint16_t kModemControl = 4;
constexpr std::uint16_t kLineStatus = 5;
constexpr std::uint16_t kModemStatus = 6;

constexpr std::uint8_t kMcrDtr = 0x01;
constexpr std::uint8_t kMcrRts = 0x02;
// On a PC, OUT2 connects the UART's interrupt output to the interrupt controller; without it an
// open port would get no interrupts.
constexpr std::uint8_t kMcrOpen = 0x0B;  // DTR, RTS, OUT2
constexpr std::uint8_t kIerAll = 0x0F;   // received data, transmitter empty, line and modem status
constexpr std::uint8_t kLcrDlab = 0x80;

constexpr std::uint8_t kMsrCts = 0x10;
constexpr std::uint8_t kMsrDsr = 0x20;
constexpr std::uint8_t kMsrDcd = 0x80;
constexpr std::uint8_t kLsrFraming = 0x08;
constexpr std::uint8_t kLsrBreak = 0x10;

constexpr std::uint16_t kPicCommand = 0x20;
// A set bit in this mask blocks its IRQ, a cleared one lets it through.
constexpr std::uint16_t kPicMask = 0x21;
constexpr std::uint8_t kEndOfInterrupt = 0x20;

struct PortDefaults {
  std::uint16_t base;
  std::uint8_t irq;
  std::uint8_t vector;
};
// The vector is the IRQ plus 8, so IRQ 4 gives 0x0C. The first and third port share one IRQ, as do
// the second and fourth, which is why a slot can hold several ports.
constexpr std::array<PortDefaults, 4> kDefaults{{
    {0x3F8, 4, 0x0C},
    {0x2F8, 3, 0x0B},
    {0x3E8, 4, 0x0C},
    {0x2E8, 3, 0x0B},
}};

std::uint16_t Next(std::uint16_t index, std::uint16_t size) {
  return static_cast<std::uint16_t>(index + 1 >= size ? 0 : index + 1);
}

// With size 8, tail 6 and head 2 the ring holds 8 - 6 + 2 = 4 bytes. Equal indexes mean empty, so
// a full ring keeps one place free and holds size - 1 bytes.
std::uint16_t Held(std::uint16_t head, std::uint16_t tail, std::uint16_t size) {
  return static_cast<std::uint16_t>(head >= tail ? head - tail : size - tail + head);
}

// Interrupts off for a decision shared with the interrupt routine, then back
// to what they were (the interrupt routine itself runs with them enabled).
class InterruptsOff {
 public:
  // The old state is read before interrupts go off. Guards may therefore nest: an inner one finds
  // them off already and leaves them so.
  explicit InterruptsOff(platform::Machine& machine)
      : machine_(machine), wasEnabled_(machine.InterruptsEnabled()) {
    machine_.DisableInterrupts();
  }
  ~InterruptsOff() {
    if (wasEnabled_) machine_.EnableInterrupts();
  }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  platform::Machine& machine_;
  bool wasEnabled_;
};

// The line control byte's parity bits for a parity letter (upper case), or
// nullopt for a letter that names none.
std::optional<std::uint8_t> ParityBits(char parity) {
  switch (parity) {
    case 'N': return 0x00;
    case 'O': return 0x08;
    case 'E': return 0x18;
    case '1': return 0x28;  // mark
    case '0': return 0x38;  // space
    default: return std::nullopt;
  }
}

// A ring of one place could hold nothing, since one place stays free to tell full from empty.
bool RingSizeFits(std::uint16_t size) { return size >= 2 && size <= 32767; }

}  // namespace

SerialDriver::SerialDriver(platform::Machine& machine)
    : machine_(machine), hookLink_(std::make_shared<HookLink>(HookLink{this})) {
  // The address of an entry goes to SetVector as the interrupt routine's context, so the driver
  // must stay where it is in memory while a port is open.
  for (int slot = 0; slot < 4; ++slot) entries_[static_cast<std::size_t>(slot)] = {this, slot + 1};
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    ports_[i].irq = kDefaults[i].irq;
    ports_[i].vector = kDefaults[i].vector;
    ports_[i].base = kDefaults[i].base;
  }
}

SerialDriver::~SerialDriver() {
  // No vector may be left pointing into a driver that is gone.
  CloseAllPorts();
  // The exit hook shares this link and may run after the driver is gone; the null tells it that
  // there is nothing left to close.
  hookLink_->driver = nullptr;
}

// Call this before a port is opened: it resets ports and slots to their defaults without closing
// them, and would forget the saved vector of a slot in use.
void SerialDriver::InitSerialDriver(platform::ExitHooks& exitHooks) {
  for (std::size_t i = 0; i < ports_.size(); ++i) {
    ports_[i] = SerialPort{};
    ports_[i].irq = kDefaults[i].irq;
    ports_[i].vector = kDefaults[i].vector;
    ports_[i].base = kDefaults[i].base;
  }
  for (IrqSlot& slot : slots_) slot = IrqSlot{};
  lastOpenError_ = OpenError::kNone;
  exitHooks.Install([link = hookLink_] {
    if (link->driver != nullptr) link->driver->CloseAllPorts();
  });
}

std::unique_ptr<SerialDriver> InitSerialDriver(platform::Machine& machine,
                                               platform::ExitHooks& exitHooks) {
  auto driver = std::make_unique<SerialDriver>(machine);
  driver->InitSerialDriver(exitHooks);
  return driver;
}

// The checks that need nothing but the arguments and the port's settings, in
// the order their errors take precedence.
OpenError SerialDriver::CheckOpenArguments(const SerialPort& port, const LineFormat& line) {
  // The limits also protect the division in ProgramUart: the baud rate is not zero, and one equal
  // to kDivisorBase still gives a divisor of 1.
  if (line.baud < 50 || line.baud > kDivisorBase) return OpenError::kBaudRate;
  if (line.dataBits < 5 || line.dataBits > 8) return OpenError::kDataBits;
  if (line.stopBits < 1 || line.stopBits > 2) return OpenError::kStopBits;
  if (!ParityBits(line.parity)) return OpenError::kParity;
  if (!RingSizeFits(port.rxSize) || !RingSizeFits(port.txSize)) return OpenError::kRingSize;
  return OpenError::kNone;
}

// Divisor latch and line format; then the status registers and the data
// register read once, so that what the UART held from before is not taken
// for this session's.
void SerialDriver::ProgramUart(SerialPort& port, const LineFormat& line) {
  const std::uint32_t divisor = kDivisorBase / line.baud;
  machine_.Out(port.base + kLineControl, kLcrDlab);
  machine_.Out(port.base + kInterruptEnable, static_cast<std::uint8_t>(divisor >> 8));
  machine_.Out(port.base + kData, static_cast<std::uint8_t>(divisor & 0xFF));
  // For 8 data bits, 1 stop bit and 'N' this is 0x03; for 7, 2 and 'E' it is 0x02 | 0x04 | 0x18 =
  // 0x1E. Bit 7 stays clear, so writing it also switches the first two registers back from the
  // divisor. CheckOpenArguments has already refused letters without parity bits.
  const auto format = static_cast<std::uint8_t>((line.dataBits - 5) | (line.stopBits == 2 ? 0x04 : 0) |
                                                *ParityBits(line.parity));
  machine_.Out(port.base + kLineControl, format);

  port.lineStatus = machine_.In(port.base + kLineStatus);
  port.modemStatus = machine_.In(port.base + kModemStatus);
  machine_.In(port.base + kData);
  port.xoffReceived = false;
  port.txIdle = true;
  port.rxFlowOn = true;
  // A flow-control character left from an earlier session is not for this one.
  port.pendingControl = 0;
}

int SerialDriver::SlotFor(const SerialPort& port) const {
  int freeSlot = 0;
  for (int s = 1; s <= 4; ++s) {
    const IrqSlot& slot = slots_[static_cast<std::size_t>(s - 1)];
    // A slot that already owns the port's vector must be shared, or the vector would be taken over
    // twice. The search therefore goes on past a free slot, which is used when no slot matches; 0
    // means that there is neither.
    if (slot.users > 0 && slot.vector == port.vector) return s;
    if (slot.users == 0 && freeSlot == 0) freeSlot = s;
  }
  return freeSlot;
}

// Puts the port on its slot (a new slot takes over the vector and unmasks the
// IRQ) and switches the UART's interrupts on, with interrupts off throughout
// so that the interrupt routine never sees a slot half filled.
void SerialDriver::AttachToSlot(std::int16_t number, SerialPort& port, int slotNumber) {
  const InterruptsOff off(machine_);
  IrqSlot& slot = slots_[static_cast<std::size_t>(slotNumber - 1)];
  port.slot = static_cast<std::uint8_t>(slotNumber);
  if (slot.users > 0) {
    slot.ports[slot.users] = static_cast<std::uint16_t>(number);
    ++slot.users;
  } else {
    slot.users = 1;
    slot.ports = {static_cast<std::uint16_t>(number), 0, 0, 0};
    slot.vector = port.vector;
    // The old routine is saved before it is replaced, so that ClosePort can put it back.
    const platform::InterruptVector saved = machine_.GetVector(port.vector);
    slot.savedRoutine = saved.routine;
    slot.savedContext = saved.context;
    machine_.SetVector(port.vector, {&SerialDriver::EnterSlot, &entries_[static_cast<std::size_t>(slotNumber - 1)]});
    machine_.Out(kPicMask, static_cast<std::uint8_t>(machine_.In(kPicMask) & ~(1u << port.irq)));
  }
  // ServicePort ignores a port that is not open, so the flag is set before the UART may raise its
  // first interrupt.
  port.isOpen = true;
  machine_.Out(port.base + kModemControl, kMcrOpen);
  machine_.Out(port.base + kInterruptEnable, kIerAll);
}

OpenError SerialDriver::Open(std::int16_t number, LineFormat line) {
  if (!ValidPort(number)) return OpenError::kNoSuchPort;
  SerialPort& port = Port(number);
  // A port opened again is closed first; one opened for the first time stays
  // silent (and keeps DTR) while it is checked and programmed.
  if (port.isOpen) {
    ClosePort(number);
  } else {
    machine_.Out(port.base + kInterruptEnable, 0);
    machine_.Out(port.base + kModemControl, machine_.In(port.base + kModemControl) | kMcrDtr);
  }
  if (line.parity >= 'a' && line.parity <= 'z') line.parity = static_cast<char>(line.parity - 'a' + 'A');
  if (const OpenError error = CheckOpenArguments(port, line); error != OpenError::kNone) return error;

  // Both buffers are held locally until the last check has passed, so a failure here frees them
  // and leaves the port's own fields alone.
  std::unique_ptr<std::uint8_t[]> rxBuffer(new (std::nothrow) std::uint8_t[port.rxSize]);
  std::unique_ptr<std::uint8_t[]> txBuffer;
  if (rxBuffer) txBuffer.reset(new (std::nothrow) std::uint8_t[port.txSize]);
  if (!rxBuffer || !txBuffer) return OpenError::kNoMemory;
  // ServicePort compares the whole identification byte with its cases, so a chip that sets one of
  // the upper five bits could not be served.
  if ((machine_.In(port.base + kIdentification) & 0xF8) != 0) return OpenError::kNoUart;

  port.rxBuffer = std::move(rxBuffer);
  port.txBuffer = std::move(txBuffer);
  port.rxHead = port.rxTail = port.txHead = port.txTail = 0;
  ProgramUart(port, line);

  const int slot = SlotFor(port);
  if (slot == 0) {
    port.rxBuffer.reset();
    port.txBuffer.reset();
    return OpenError::kNoSlot;
  }
  AttachToSlot(number, port, slot);
  // An open port runs from its interrupts: they are on after it, whatever
  // they were before.
  machine_.EnableInterrupts();

  // Flow control may hold the port from the start: with ctsFlow on and CTS down, characters wait
  // in the ring until a modem status interrupt reports CTS.
  UpdateHolds(port);
  port.txAllowed = !(port.ctsHold || port.dsrHold || port.dcdHold);
  return OpenError::kNone;
}

bool SerialDriver::OpenPort(std::int16_t number, std::uint32_t baud, std::int16_t dataBits,
                            std::int16_t stopBits, char parity) {
  lastOpenError_ = Open(number, {baud, dataBits, stopBits, parity});
  return lastOpenError_ == OpenError::kNone;
}

void SerialDriver::UpdateHolds(SerialPort& port) {
  port.ctsHold = port.ctsFlow && !(port.modemStatus & kMsrCts);
  port.dsrHold = port.dsrFlow && !(port.modemStatus & kMsrDsr);
  port.dcdHold = port.dcdFlow && !(port.modemStatus & kMsrDcd);
}

bool SerialDriver::SendChar(std::int16_t number, std::uint8_t byte) {
  if (!ValidPort(number)) return false;
  SerialPort& port = Port(number);
  if (!port.isOpen) return false;
  const std::uint16_t next = Next(port.txHead, port.txSize);
  // Room appears when the interrupt routine moves the tail, so interrupts must be on during this
  // wait.
  for (int left = kTimeoutMs; next == port.txTail && left > 0; --left) machine_.Wait1ms();
  if (next == port.txTail) {
    port.lineStatus = kTimeoutStatus;
    if (port.errorHook != nullptr) port.errorHook(number);
    return false;
  }
  // Without this, the transmitter could fall idle between the test and the queueing, and the byte
  // would lie in the ring with no interrupt coming to fetch it.
  machine_.DisableInterrupts();
  // When both flags are set the ring is empty, so a byte written directly does not overtake a
  // queued one.
  if (port.txAllowed && port.txIdle) {
    machine_.Out(port.base + kData, byte);
    port.txIdle = false;
  } else {
    port.txBuffer[port.txHead] = byte;
    port.txHead = next;
  }
  machine_.EnableInterrupts();
  return true;
}

void SerialDriver::ClosePort(std::int16_t number) {
  if (!ValidPort(number)) return;
  SerialPort& port = Port(number);
  if (!port.isOpen) return;

  // Drain; the time-out starts over whenever the interrupt routine made progress.
  std::uint16_t lastTail = port.txTail;
  int left = kTimeoutMs;
  // A port held by flow control makes no progress, so the drain gives up after kTimeoutMs waits
  // instead of lasting as long as the hold.
  while (port.txHead != port.txTail) {
    if (left == 0) {
      port.lineStatus = kTimeoutStatus;
      if (port.errorHook != nullptr) port.errorHook(number);
      break;  // what is still queued is abandoned
    }
    machine_.Wait1ms();
    if (port.txTail != lastTail) {
      lastTail = port.txTail;
      left = kTimeoutMs;
    } else {
      --left;
    }
  }

  // The UART is silenced before the buffers go, because the interrupt routine reads and writes
  // them while the port is open.
  machine_.Out(port.base + kInterruptEnable, 0);
  machine_.Out(port.base + kModemControl, machine_.In(port.base + kModemControl) | kMcrDtr);

  if (port.slot >= 1 && port.slot <= 4) {
    IrqSlot& slot = slots_[static_cast<std::size_t>(port.slot - 1)];
    for (std::size_t i = 0; i < slot.users; ++i) {
      if (slot.ports[i] == number) {
        // The last port fills the gap, which keeps the used entries together at the front: {1, 3,
        // 0, 0} without port 1 becomes {3, 0, 0, 0}.
        slot.ports[i] = slot.ports[slot.users - 1u];
        slot.ports[slot.users - 1u] = 0;
        --slot.users;
        break;
      }
    }
    if (slot.users == 0) {
      // The IRQ is masked before its vector goes back to the routine that was there before.
      machine_.Out(kPicMask, static_cast<std::uint8_t>(machine_.In(kPicMask) | (1u << port.irq)));
      machine_.SetVector(slot.vector, {slot.savedRoutine, slot.savedContext});
      slot.nextStart = 1;
    }
  }
  // The ring indexes stay as they are, so QueuedCount still tells after the close how many bytes
  // were abandoned; ShowCallerBanner relies on that.
  port.rxBuffer.reset();
  port.txBuffer.reset();
  port.isOpen = false;
  port.slot = 0;
}

void SerialDriver::CloseAllPorts() {
  for (std::int16_t number = 1; number <= 4; ++number) ClosePort(number);
}

void SerialDriver::EnterSlot(void* context) {
  auto* entry = static_cast<SlotEntry*>(context);
  entry->driver->ServiceSlot(entry->slot);
}

void SerialDriver::ServiceSlot(int number) {
  // Other devices may interrupt from here on; the controller holds back this IRQ until the
  // end-of-interrupt command below.
  machine_.EnableInterrupts();
  IrqSlot& slot = slots_[static_cast<std::size_t>(number - 1)];
  if (slot.users > 0) {
    // Each interrupt starts one port further on, so no port is served first every time. With three
    // users and nextStart going from 1 to 2, the positions visited are 1, 2 and 0.
    slot.nextStart = static_cast<std::uint16_t>(slot.nextStart + 1 > slot.users ? 1 : slot.nextStart + 1);
    const std::uint16_t start = slot.nextStart;
    for (std::uint16_t visited = 0; visited < slot.users && visited < slot.ports.size(); ++visited) {
      const std::uint16_t position = static_cast<std::uint16_t>((start - 1 + visited) % slot.users);
      ServicePort(slot.ports[position]);
    }
  }
  // Interrupts go off before the controller is released, so that the next one does not nest inside
  // this routine before it has returned.
  machine_.DisableInterrupts();
  machine_.Out(kPicCommand, kEndOfInterrupt);
}

void SerialDriver::ServicePort(int number) {
  if (!ValidPort(number)) return;
  SerialPort& port = Port(number);
  if (!port.isOpen) return;
  // The loop runs until the UART has nothing pending. The PC's interrupt controller reacts to a
  // rising edge, and a cause left behind would keep the line up and the port silent.
  for (;;) {
    switch (machine_.In(port.base + kIdentification)) {
      case 0x06:  // line status
        port.lineStatus = machine_.In(port.base + kLineStatus);
        // A break also shows up as a framing error and leaves a byte in the data register; the
        // error bit is cleared and the byte read away.
        if (port.lineStatus & kLsrBreak) {
          port.lineStatus &= static_cast<std::uint8_t>(~kLsrFraming);
          machine_.In(port.base + kData);
        }
        if (port.errorHook != nullptr) port.errorHook(number);
        break;
      case 0x04: {  // received data
        const std::uint8_t byte = machine_.In(port.base + kData);
        const bool flowChar = byte == kXon || byte == kXoff;
        if (port.keepXonXoffChars || !flowChar) {
          const std::uint16_t next = Next(port.rxHead, port.rxSize);
          // When the ring is full the new byte is dropped and the older ones are kept.
          if (next == port.rxTail) {
            port.lineStatus = kOverflowStatus;
            if (port.errorHook != nullptr) port.errorHook(number);
          } else {
            port.rxBuffer[port.rxHead] = byte;
            port.rxHead = next;
          }
          // The sender is throttled above three quarters: with 1024 places that is from the 769th
          // byte on. rxFlowOn keeps it from being repeated for each further byte.
          if ((port.sendXoffAtHigh || port.dropRtsAtHigh || port.dropDtrAtHigh) && port.rxFlowOn &&
              ReceivedCount(number) > port.rxSize - port.rxSize / 4) {
            ThrottleReceive(number);
          }
        }
        if (port.xonXoff && byte == kXoff) {
          port.txAllowed = false;
          port.xoffReceived = true;
        } else if (port.xonXoff && byte == kXon) {
          port.xoffReceived = false;
          // XON does not override a modem line that holds the port; the modem status case in turn
          // respects an XOFF still in force.
          if (!(port.ctsHold || port.dsrHold || port.dcdHold)) RestartTransmit(number);
        }
        break;
      }
      case 0x02:  // transmitter empty
        // A waiting flow-control character goes ahead of the ring, and goes out even while the
        // port's own data is held.
        if (port.pendingControl != 0) {
          machine_.Out(port.base + kData, port.pendingControl);
          port.pendingControl = 0;
        } else if (port.txHead != port.txTail && port.txAllowed) {
          const std::uint8_t byte = port.txBuffer[port.txTail];
          port.txTail = Next(port.txTail, port.txSize);
          machine_.Out(port.base + kData, byte);
        } else {
          // This is also reached with bytes still queued while sending is held; RestartTransmit
          // then has to start the transmitter again.
          port.txIdle = true;
        }
        break;
      case 0x00:  // modem status
        port.modemStatus = machine_.In(port.base + kModemStatus);
        UpdateHolds(port);
        if (port.ctsHold || port.dsrHold || port.dcdHold || port.xoffReceived) {
          port.txAllowed = false;
        } else if (!port.txAllowed) {
          RestartTransmit(number);
        }
        if (port.modemHook != nullptr) port.modemHook(number);
        break;
      default:  // nothing pending, or a value this driver does not know
        return;
    }
  }
}

void SerialDriver::RestartTransmit(int number) {
  if (!ValidPort(number)) return;
  SerialPort& port = Port(number);
  port.txAllowed = true;
  InterruptsOff off(machine_);
  // One byte is enough: its transmitter-empty interrupt fetches the next. If the transmitter is
  // still busy, the interrupt already due carries on by itself.
  if (port.isOpen && port.txHead != port.txTail && port.txIdle) {
    const std::uint8_t byte = port.txBuffer[port.txTail];
    port.txTail = Next(port.txTail, port.txSize);
    port.txIdle = false;
    machine_.Out(port.base + kData, byte);
  }
}

void SerialDriver::ThrottleReceive(int number) {
  if (!ValidPort(number)) return;
  SerialPort& port = Port(number);
  if (!port.rxFlowOn) return;
  if (port.sendXoffAtHigh) {
    InterruptsOff off(machine_);
    if (port.txIdle) {
      // The transmitter is busy with XOFF now: nothing may be written over it.
      port.txIdle = false;
      machine_.Out(port.base + kData, kXoff);
    } else {
      // The transmitter is busy, so XOFF waits for its next empty interrupt.
      port.pendingControl = kXoff;
    }
  }
  if (port.dropDtrAtHigh) SetDtr(number, false);
  if (port.dropRtsAtHigh) SetRts(number, false);
  port.rxFlowOn = false;
}

void SerialDriver::SetDtr(int number, bool on) {
  if (!ValidPort(number)) return;
  const std::uint16_t mcr = Port(number).base + kModemControl;
  const std::uint8_t value = machine_.In(mcr);
  // Reading the register first keeps the other modem control bits, OUT2 among them, as they were.
  machine_.Out(mcr, static_cast<std::uint8_t>(on ? value | kMcrDtr : value & ~kMcrDtr));
}

void SerialDriver::SetRts(int number, bool on) {
  if (!ValidPort(number)) return;
  const std::uint16_t mcr = Port(number).base + kModemControl;
  const std::uint8_t value = machine_.In(mcr);
  machine_.Out(mcr, static_cast<std::uint8_t>(on ? value | kMcrRts : value & ~kMcrRts));
}

std::uint16_t SerialDriver::ReceivedCount(int number) const {
  if (!ValidPort(number)) return 0;
  const SerialPort& port = ports_[static_cast<std::size_t>(number - 1)];
  return Held(port.rxHead, port.rxTail, port.rxSize);
}

// Counts what waits in the ring; a byte already handed to the UART is not included.
std::uint16_t SerialDriver::QueuedCount(int number) const {
  if (!ValidPort(number)) return 0;
  const SerialPort& port = ports_[static_cast<std::size_t>(number - 1)];
  return Held(port.txHead, port.txTail, port.txSize);
}

}  // namespace hgears
