#pragma once
// The PC under the serial driver: the I/O bus, the processor's interrupt flag,
// the interrupt vector table, the master 8259, four 8250 UARTs at 3F8h, 2F8h,
// 3E8h and 2E8h (IRQ 4, 3, 4, 3), the CGA status port 3DAh and a 1 ms wait.
//
// A pending, unmasked IRQ is delivered to its vector's handler only when the
// interrupt flag is set, at each Out, each interrupt enable and each 1 ms wait,
// and never in between, so runs are deterministic. Nesting follows the 8259:
// while an IRQ is in service, only a higher-priority one (lower number) gets
// through, and only once the handler has enabled interrupts again. IRQ inputs
// are sampled as levels at each delivery point.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/pc/io_bus.h"
#include "platform/pc/serial_line.h"
#include "platform/pc/uart_8250.h"

namespace platform {

// An interrupt vector: the entry point an interrupt is dispatched to, as a
// routine and its context. Copying one never allocates.
struct InterruptVector {
  void (*routine)(void* context) = nullptr;
  void* context = nullptr;
  bool operator==(const InterruptVector&) const = default;
};

class Machine : public IoBus {
 public:
  static constexpr std::uint8_t kIrqVectorBase = 0x08;  // IRQ n is vector 08h + n
  static constexpr std::uint16_t kPicCommand = 0x20;
  static constexpr std::uint16_t kPicMask = 0x21;
  static constexpr std::uint16_t kCgaStatus = 0x3DA;
  static constexpr std::array<std::uint16_t, 4> kComBase{0x3F8, 0x2F8, 0x3E8, 0x2E8};
  static constexpr std::array<int, 4> kComIrq{4, 3, 4, 3};

  Machine();
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Puts `line` behind COM `com` (1 to 4). Without a line, the COM address has
  // no UART and reads FFh.
  void AttachLine(int com, std::unique_ptr<SerialLine> line);
  SerialLine* Line(int com) const;
  // Hands every line what its UART still holds and closes the lines, leaving
  // host descriptors as they were found. Also done when the machine goes; an
  // exit hook calls it for a run that ends by a signal.
  void ReleaseLines();

  std::uint8_t In(std::uint16_t port) override;
  void Out(std::uint16_t port, std::uint8_t value) override;

  void DisableInterrupts() { interruptFlag_ = false; }
  void EnableInterrupts();
  bool InterruptsEnabled() const { return interruptFlag_; }

  InterruptVector GetVector(std::uint8_t number) const { return vectors_[number]; }
  void SetVector(std::uint8_t number, InterruptVector vector) { vectors_[number] = vector; }

  // Waits 1 ms: really when a host line is attached, otherwise only the
  // model's time advances.
  void Wait1ms();
  // Model time in ms: the number of 1 ms waits so far.
  std::uint64_t Milliseconds() const { return milliseconds_; }

  // The 8259's registers, for tests.
  std::uint8_t InService() const { return inService_; }
  std::uint8_t Mask() const { return mask_; }
  std::uint8_t Requests() const;

 private:
  void Deliver();
  void PollLines();
  int NextIrq() const;
  void EndOfInterrupt(std::uint8_t command);

  bool interruptFlag_ = true;
  std::array<InterruptVector, 256> vectors_{};
  std::uint8_t mask_ = 0xB8;  // as the BIOS leaves it: IRQ 3, 4, 5 and 7 masked
  std::uint8_t inService_ = 0;
  bool readInService_ = false;  // OCW3: port 20h reads ISR instead of IRR
  std::array<std::unique_ptr<SerialLine>, 4> lines_;
  std::array<std::unique_ptr<Uart8250>, 4> uarts_;
  std::uint64_t milliseconds_ = 0;
  std::uint32_t cgaReads_ = 0;
};

}  // namespace platform
