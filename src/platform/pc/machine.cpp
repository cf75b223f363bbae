/*
 * Models the interrupt side of a PC around four UARTs. A port access goes to a UART when the
 * address falls in its block of eight, otherwise to the interrupt controller or the CGA status.
 * Writes, interrupt enables and waits end in Deliver, which polls the lines, picks an IRQ from the
 * UARTs' requests, the mask and the in-service bits, and runs its vector. A handler that writes a
 * port re-enters Deliver, which only polls while the interrupt flag is clear.
 */
#include "platform/pc/machine.h"

#include <time.h>

#include <string>


namespace platform {

Machine::Machine() {
  for (auto& uart : uarts_) uart = std::make_unique<Uart8250>(nullptr);
}

Machine::~Machine() { ReleaseLines(); }

void Machine::ReleaseLines() {
  for (auto& uart : uarts_) uart->Release();
}

void Machine::AttachLine(int com, std::unique_ptr<SerialLine> line) {
  if (com < 1 || com > 4) return;
  const auto index = static_cast<std::size_t>(com - 1);
  lines_[index] = std::move(line);
  uarts_[index] = std::make_unique<Uart8250>(lines_[index].get());
}

SerialLine* Machine::Line(int com) const {
  if (com < 1 || com > 4) return nullptr;
  return lines_[static_cast<std::size_t>(com - 1)].get();
}

std::uint8_t Machine::In(std::uint16_t port) {
  for (std::size_t i = 0; i < kComBase.size(); ++i) {
    if (port >= kComBase[i] && port < kComBase[i] + 8) return uarts_[i]->Read(port - kComBase[i]);
  }
  switch (port) {
    case kPicCommand:
      return readInService_ ? inService_ : Requests();
    case kPicMask:
      return mask_;
    case kCgaStatus: {
      // Bit 0 (display disabled) alternates read by read; bit 3 (vertical
      // retrace) is set for the last 4 reads of every 32.
      const std::uint32_t step = cgaReads_++;
      // Steps 28 to 31 of each 32 all give 09h, so bit 0 stops alternating there; step 26 gives
      // 00h and step 27 gives 01h.
      return static_cast<std::uint8_t>((step & 1 ? 0x01 : 0) | (step % 32 >= 28 ? 0x09 : 0));
    }
    default:
      return 0xFF;
  }
}

void Machine::Out(std::uint16_t port, std::uint8_t value) {
  bool known = false;
  for (std::size_t i = 0; i < kComBase.size(); ++i) {
    if (port >= kComBase[i] && port < kComBase[i] + 8) {
      uarts_[i]->Write(port - kComBase[i], value);
      known = true;
    }
  }
  if (!known) {
    if (port == kPicCommand) {
      // Bits 3 and 4 tell the commands apart: 20h is an end of interrupt, 0Bh makes later reads
      // return the in-service bits, and 0Ah switches back to the requests.
      if ((value & 0x18) == 0x00) EndOfInterrupt(value);
      else if ((value & 0x18) == 0x08 && (value & 0x02)) readInService_ = value & 0x01;
      // Initialisation words are not modelled: the BIOS set the controller up.
    } else if (port == kPicMask) {
      mask_ = value;
    }
  }
  Deliver();
}

void Machine::EndOfInterrupt(std::uint8_t command) {
  // The top three bits select the form: 20h names no IRQ, while 64h ends IRQ 4 whatever else is in
  // service.
  if ((command & 0xE0) == 0x20) {
    // Non-specific: ends the highest-priority IRQ in service.
    for (int irq = 0; irq < 8; ++irq) {
      if (inService_ & (1u << irq)) {
        inService_ = static_cast<std::uint8_t>(inService_ & ~(1u << irq));
        return;
      }
    }
  } else if ((command & 0xE0) == 0x60) {
    inService_ = static_cast<std::uint8_t>(inService_ & ~(1u << (command & 7)));
  }
}

void Machine::EnableInterrupts() {
  interruptFlag_ = true;
  Deliver();
}

void Machine::Wait1ms() {
  bool realTime = false;
  for (const auto& uart : uarts_) realTime = realTime || uart->RealTime();
  if (realTime) {
    const timespec oneMs{0, 1'000'000};
    nanosleep(&oneMs, nullptr);
  }
  ++milliseconds_;
  Deliver();
}

std::uint8_t Machine::Requests() const {
  std::uint8_t requests = 0;
  for (std::size_t i = 0; i < uarts_.size(); ++i) {
    if (uarts_[i]->InterruptRequest()) requests = static_cast<std::uint8_t>(requests | (1u << kComIrq[i]));
  }
  return requests;
}

int Machine::NextIrq() const {
  const std::uint8_t requests = Requests() & static_cast<std::uint8_t>(~mask_);
  for (int irq = 0; irq < 8; ++irq) {
    // Tested before the request at the same level, so an IRQ cannot interrupt itself. With IRQ 4
    // in service, a request on 3 is still found first.
    if (inService_ & (1u << irq)) return -1;  // this or a higher priority is in service
    if (requests & (1u << irq)) return irq;
  }
  return -1;
}

void Machine::PollLines() {
  for (auto& uart : uarts_) uart->Poll();
}

void Machine::Deliver() {
  PollLines();
  while (interruptFlag_) {
    const int irq = NextIrq();
    if (irq < 0) return;
    // The bit stays set until the handler sends an end of interrupt; without one, this IRQ and the
    // lower priorities get no further delivery.
    inService_ = static_cast<std::uint8_t>(inService_ | (1u << irq));
    interruptFlag_ = false;  // the processor clears IF when it takes an interrupt
    const InterruptVector vector = vectors_[kIrqVectorBase + irq];
    if (vector.routine != nullptr) {
      vector.routine(vector.context);
    } else {
      // The BIOS's handler for an unexpected IRQ masks it and ends it.
      mask_ = static_cast<std::uint8_t>(mask_ | (1u << irq));
      inService_ = static_cast<std::uint8_t>(inService_ & ~(1u << irq));
    }
    interruptFlag_ = true;  // IRET restores the flags
    PollLines();
  }
}

}  // namespace platform
