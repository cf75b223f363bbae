// Time per byte through the serial driver on the hardware model: bytes sent
// (SendChar, transmit interrupts) and bytes received (receive interrupts into
// the ring), on one port and on two ports sharing an interrupt. The work per
// byte should not grow with the number of bytes.
//
//   bench_serial_driver [bytes]   (default 2,000,000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "doorif/serial/serial_driver.h"
#include "platform/host/exit_hooks.h"
#include "platform/pc/machine.h"
#include "platform/pc/serial_line.h"

namespace {

// A line that takes everything at once and feeds a fixed number of bytes.
class CountingLine : public platform::SerialLine {
 public:
  void Configure(platform::LineFormat) override {}
  void SetModemControl(bool, bool) override {}
  bool CanTransmit() override { return true; }
  void Transmit(std::uint8_t) override { ++sent; }
  std::optional<platform::ReceivedByte> Receive() override {
    if (toReceive == 0) return std::nullopt;
    --toReceive;
    return platform::ReceivedByte{static_cast<std::uint8_t>(toReceive), 0};
  }
  platform::ModemInputs Modem() override { return {true, true, false, true}; }

  long sent = 0;
  long toReceive = 0;
};

double NsPerByte(std::chrono::steady_clock::duration elapsed, long bytes) {
  return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(bytes);
}

void Run(long bytes, bool shared) {
  platform::Machine machine;
  CountingLine* lines[2] = {};
  for (int i = 0; i < (shared ? 2 : 1); ++i) {
    auto line = std::make_unique<CountingLine>();
    lines[i] = line.get();
    machine.AttachLine(i == 0 ? 1 : 3, std::move(line));
  }
  platform::ExitHooks hooks;
  auto driver = hgears::InitSerialDriver(machine, hooks);
  driver->Port(1).dropRtsAtHigh = false;
  driver->Port(3).dropRtsAtHigh = false;
  driver->OpenPort(1, 115200, 8, 1, 'N');
  if (shared) driver->OpenPort(3, 115200, 8, 1, 'N');

  const auto sendStart = std::chrono::steady_clock::now();
  for (long i = 0; i < bytes; ++i) driver->SendChar(shared && (i & 1) ? 3 : 1, static_cast<std::uint8_t>(i));
  const auto sendTime = std::chrono::steady_clock::now() - sendStart;

  // Received bytes arrive in bursts of 1000 per port; between bursts the
  // bench plays the reader and empties the ring.
  const auto receiveStart = std::chrono::steady_clock::now();
  long received = 0;
  while (received < bytes) {
    for (CountingLine* line : lines) {
      if (line != nullptr) line->toReceive = 1000;
    }
    machine.Wait1ms();
    for (int port : {1, 3}) {
      hgears::SerialPort& p = driver->Port(port);
      if (!p.isOpen) continue;
      received += driver->ReceivedCount(port);
      p.rxTail = p.rxHead;
    }
  }
  const auto receiveTime = std::chrono::steady_clock::now() - receiveStart;

  long sent = 0;
  for (CountingLine* line : lines) sent += line != nullptr ? line->sent : 0;
  std::printf("%-24s send %6.1f ns/byte (%ld bytes)   receive %6.1f ns/byte (%ld bytes)\n",
              shared ? "COM1+COM3, shared IRQ" : "COM1", NsPerByte(sendTime, sent), sent,
              NsPerByte(receiveTime, received), received);
  driver->CloseAllPorts();
}

}  // namespace

int main(int argc, char** argv) {
  const long bytes = argc > 1 ? std::atol(argv[1]) : 2'000'000;
  for (long n : {bytes / 10, bytes}) {
    Run(n, false);
    Run(n, true);
  }
  return 0;
}
