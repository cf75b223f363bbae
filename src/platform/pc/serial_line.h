#pragma once
// The line side of a UART: what the 8250 model hands its bytes to and takes
// received bytes and modem status from. A scripted line for tests, or a host
// line over a file descriptor (host_serial_line.h).
//
// The UART polls its line only at the machine's delivery points (each Out, each
// interrupt enable, each 1 ms wait), so a run is deterministic.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the UART is told about its format: the divisor latch and the line
// control register (DLAB bit clear).
struct LineFormat {
  std::uint16_t divisor = 0;
  std::uint8_t lcr = 0;
  bool operator==(const LineFormat&) const = default;
};

// Modem status inputs as the MSR shows them (bits 4 to 7).
struct ModemInputs {
  bool cts = false;
  bool dsr = false;
  bool ri = false;
  bool dcd = false;
  bool operator==(const ModemInputs&) const = default;
};

// A received character with the line errors that came with it, as LSR bits:
// 02h overrun, 04h parity, 08h framing, 10h break.
struct ReceivedByte {
  std::uint8_t byte = 0;
  std::uint8_t errors = 0;
};

class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Called once, at the first access to the UART's registers. False: there is
  // no device behind the address (the UART then reads FFh).
  virtual bool Open() { return true; }
  // DTR (01h) and RTS (02h) as the line has them when it is opened: the
  // UART's modem control register starts from them, as a real one keeps what
  // the program before left in it.
  virtual std::uint8_t InitialModemControl() { return 0; }
  // Whether waits must be real (a host device is behind the line).
  virtual bool RealTime() const { return false; }
  // Where the line is (a device path, "fd:N") and, after an Open that failed,
  // the system's error number (0: none known).
  virtual std::string Name() const { return {}; }
  virtual int OpenError() const { return 0; }
  // The machine is done with the line: what it was handed goes out, and the
  // line is given back as it was found.
  virtual void Close() {}

  // What of the bytes handed to the line since the last call did not reach
  // it, and why.
  struct Undelivered {
    enum class Why {
      kNone,
      kNoRoom,  // the line took none for about a second
      kClosed,  // the other end has gone
      kError,   // the host refused them with `error`
    };
    std::size_t bytes = 0;
    Why why = Why::kNone;
    int error = 0;
  };
  // Hands on what the line still holds, waiting a bounded time while the
  // host takes none, drops what is left, and tells what did not go.
  virtual Undelivered HandOn() { return {}; }

  // Brings the line's state in: takes what the other side sent, flushes what
  // waits to go out, reads the modem inputs. Called at each delivery point.
  virtual void Poll() {}

  // Rate and format, whenever the divisor or LCR changes with DLAB clear.
  virtual void Configure(LineFormat format) = 0;
  // DTR and RTS from the modem control register, and the break bit of LCR.
  virtual void SetModemControl(bool dtr, bool rts) = 0;
  virtual void SetBreak(bool on) { (void)on; }

  // Whether the transmitter can take the byte in the holding register now.
  virtual bool CanTransmit() = 0;
  virtual void Transmit(std::uint8_t byte) = 0;

  // The next received character, if one has arrived.
  virtual std::optional<ReceivedByte> Receive() = 0;
  virtual ModemInputs Modem() = 0;
};

// A line for tests: records every byte sent with the format in force, injects
// received bytes and line errors, drives CTS, DSR, DCD and RI, and can stall
// its transmitter so the UART never reports the holding register empty.
class ScriptedLine : public SerialLine {
 public:
  struct Sent {
    std::uint8_t byte = 0;
    LineFormat format;
  };

  ScriptedLine();

  bool Open() override { return present_; }
  std::uint8_t InitialModemControl() override {
    return static_cast<std::uint8_t>((dtr_ ? 0x01 : 0) | (rts_ ? 0x02 : 0));
  }
  void Configure(LineFormat format) override;
  void SetModemControl(bool dtr, bool rts) override;
  void SetBreak(bool on) override { breakOn_ = on; }
  bool CanTransmit() override { return !stalled_; }
  void Transmit(std::uint8_t byte) override;
  std::optional<ReceivedByte> Receive() override;
  ModemInputs Modem() override { return modem_; }

  // --- the test's side ---
  // A line whose device is missing: the UART's address then answers FFh.
  void SetPresent(bool present) { present_ = present; }
  // Stalls the transmitter: the holding register stays full, no
  // transmitter-empty interrupt is raised, until released.
  void StallTransmitter(bool stalled) { stalled_ = stalled; }
  void Inject(std::uint8_t byte, std::uint8_t errors = 0);
  void Inject(const std::vector<std::uint8_t>& bytes);
  void SetModem(ModemInputs modem) { modem_ = modem; }
  void SetCts(bool on) { modem_.cts = on; }
  void SetDsr(bool on) { modem_.dsr = on; }
  void SetDcd(bool on) { modem_.dcd = on; }

  const std::vector<Sent>& SentBytes() const { return sent_; }
  // Only the bytes sent, without their formats.
  std::vector<std::uint8_t> SentData() const;
  void ClearSent() { sent_.clear(); }
  std::size_t PendingReceive() const { return received_.size() - nextReceived_; }
  LineFormat Format() const { return format_; }
  bool Dtr() const { return dtr_; }
  bool Rts() const { return rts_; }
  bool BreakOn() const { return breakOn_; }
  // How often the UART changed the format, and dropped DTR or RTS.
  int ConfigureCount() const { return configureCount_; }
  int DtrDrops() const { return dtrDrops_; }
  int RtsDrops() const { return rtsDrops_; }

 private:
  bool present_ = true;
  bool stalled_ = false;
  bool dtr_ = false;
  bool rts_ = false;
  bool breakOn_ = false;
  int configureCount_ = 0;
  int dtrDrops_ = 0;
  int rtsDrops_ = 0;
  LineFormat format_;
  ModemInputs modem_{true, true, false, true};
  std::vector<Sent> sent_;
  std::vector<ReceivedByte> received_;
  std::size_t nextReceived_ = 0;
};

}  // namespace platform
