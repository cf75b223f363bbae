#pragma once
// The interrupt-driven driver of the PC's four serial ports, written as for the
// real machine: it programs the 8250 registers through I/O ports, installs its
// interrupt entry points on vectors, opens and masks IRQs at the 8259 and runs
// ServiceSlot from interrupts. Each port has a receive and a transmit ring;
// ports on the same vector share one interrupt slot. Closing a port never
// drops DTR, so the caller stays connected for the door.

#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class Machine;
class ExitHooks;
}  // namespace platform

namespace hgears {

struct SerialPort {
  bool isOpen = false;
  std::uint8_t slot = 0;
  std::uint8_t irq = 0;
  std::uint8_t vector = 0;
  std::uint16_t base = 0;
  std::uint8_t lineStatus = 0;
  std::uint8_t modemStatus = 0;
  bool xonXoff = false;
  bool ctsFlow = false;
  bool dsrFlow = false;
  bool dcdFlow = false;
  bool sendXoffAtHigh = false;
  bool dropRtsAtHigh = true;
  bool dropDtrAtHigh = false;
  bool keepXonXoffChars = true;
  bool txAllowed = true;
  bool rxFlowOn = true;
  bool xoffReceived = false;
  bool ctsHold = false;
  bool dsrHold = false;
  bool dcdHold = false;
  bool txIdle = true;
  std::uint8_t pendingControl = 0;
  void (*errorHook)(int port) = nullptr;
  void (*modemHook)(int port) = nullptr;
  std::unique_ptr<std::uint8_t[]> rxBuffer;
  std::uint16_t rxSize = 2048;
  std::uint16_t rxHead = 0;
  std::uint16_t rxTail = 0;
  std::unique_ptr<std::uint8_t[]> txBuffer;
  std::uint16_t txSize = 2048;
  std::uint16_t txHead = 0;
  std::uint16_t txTail = 0;
};

// Why OpenPort refused, in the order the checks run (the values are the
// error numbers the driver has always reported).
enum class OpenError : std::uint8_t {
  kNone = 0,
  kNoSuchPort = 1,  // not COM1 to COM4
  kBaudRate = 2,    // below 50 or above 115200
  kDataBits = 3,    // not 5 to 8
  kStopBits = 4,    // not 1 or 2
  kParity = 5,      // not N, O, E, 1 (mark) or 0 (space), in either case
  kRingSize = 6,    // a receive or transmit ring not of 2 to 32767 bytes
  kNoMemory = 7,    // the rings could not be allocated
  kNoUart = 8,      // nothing answers at the port's address
  kNoSlot = 9,      // every interrupt slot is taken by another vector
};

struct IrqSlot {
  std::uint8_t users = 0;
  std::uint8_t vector = 0;
  // The vector's previous handler (a far code address), put back when freed.
  void (*savedRoutine)(void*) = nullptr;
  void* savedContext = nullptr;
  std::uint16_t nextStart = 1;
  std::array<std::uint16_t, 4> ports{};  // positions 1 to users at [0] to [users-1]
};

class SerialDriver {
 public:
  static constexpr std::uint32_t kDivisorBase = 115200;
  static constexpr int kTimeoutMs = 1000;
  static constexpr std::uint8_t kXon = 0x11;
  static constexpr std::uint8_t kXoff = 0x13;
  static constexpr std::uint8_t kTimeoutStatus = 0x80;
  static constexpr std::uint8_t kOverflowStatus = 0x02;

  explicit SerialDriver(platform::Machine& machine);
  ~SerialDriver();
  SerialDriver(const SerialDriver&) = delete;
  SerialDriver& operator=(const SerialDriver&) = delete;

  // Fills the port and slot tables with their defaults, clears lastOpenError
  // and chains CloseAllPorts in front of the exit hooks installed so far.
  void InitSerialDriver(platform::ExitHooks& exitHooks);

  // Opens (or opens again) a port: false, and LastOpenError says why, when an
  // argument or the port's ring sizes are out of range, the rings cannot be
  // allocated, no UART answers or no interrupt slot is free. A port refused
  // after its checks keeps DTR and its UART's interrupts off.
  bool OpenPort(std::int16_t port, std::uint32_t baud, std::int16_t dataBits, std::int16_t stopBits,
                char parity);
  bool SendChar(std::int16_t port, std::uint8_t byte);
  void ClosePort(std::int16_t port);
  void CloseAllPorts();

  OpenError LastOpenError() const { return lastOpenError_; }

  // The tables, ports and slots numbered 1 to 4. Settings such as the flow
  // control flags and buffer sizes are changed here before OpenPort.
  SerialPort& Port(int port) { return ports_[static_cast<std::size_t>(port - 1)]; }
  const IrqSlot& Slot(int slot) const { return slots_[static_cast<std::size_t>(slot - 1)]; }

  // The interrupt routine of one slot and its helpers.
  void ServiceSlot(int slot);
  void RestartTransmit(int port);
  void ThrottleReceive(int port);
  void SetDtr(int port, bool on);
  void SetRts(int port, bool on);

  // Characters held by a port's rings; for the transmit ring of a port
  // closed since, the characters its drain abandoned (until it opens again).
  std::uint16_t ReceivedCount(int port) const;
  std::uint16_t QueuedCount(int port) const;

 private:
  struct SlotEntry {
    SerialDriver* driver;
    int slot;
  };
  struct HookLink {
    SerialDriver* driver;
  };
  struct LineFormat {
    std::uint32_t baud;
    std::int16_t dataBits;
    std::int16_t stopBits;
    char parity;
  };
  // The port opening in its steps: the checks, the UART's programming, the
  // choice of an interrupt slot and the attachment under the interrupt guard.
  OpenError Open(std::int16_t number, LineFormat line);
  static OpenError CheckOpenArguments(const SerialPort& port, const LineFormat& line);
  void ProgramUart(SerialPort& port, const LineFormat& line);
  // The slot already serving the port's vector, else the first free one; 0: none.
  int SlotFor(const SerialPort& port) const;
  void AttachToSlot(std::int16_t number, SerialPort& port, int slot);
  static void EnterSlot(void* context);
  static bool ValidPort(int port) { return port >= 1 && port <= 4; }
  void ServicePort(int port);
  void UpdateHolds(SerialPort& port);

  platform::Machine& machine_;
  std::array<SerialPort, 4> ports_;
  std::array<IrqSlot, 4> slots_;
  std::array<SlotEntry, 4> entries_;
  OpenError lastOpenError_ = OpenError::kNone;
  // Shared with the exit hook, so a hook that outlives the driver does nothing.
  std::shared_ptr<HookLink> hookLink_;
};

// Builds the driver over `machine` and runs InitSerialDriver.
std::unique_ptr<SerialDriver> InitSerialDriver(platform::Machine& machine,
                                               platform::ExitHooks& exitHooks);

}  // namespace hgears
