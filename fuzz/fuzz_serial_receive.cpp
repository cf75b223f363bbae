// Bytes arriving on a scripted line, with line errors and modem lines changing
// at any moment, while the driver sends and ports close and reopen: never a
// crash, never a ring index out of range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "doorif/serial/serial_driver.h"
#include "platform/host/exit_hooks.h"
#include "platform/pc/machine.h"
#include "platform/pc/serial_line.h"

namespace {

void CheckRings(const hgears::SerialDriver& driver, hgears::SerialPort& port, int number) {
  if (!port.isOpen) return;
  if (port.rxHead >= port.rxSize || port.rxTail >= port.rxSize || port.txHead >= port.txSize ||
      port.txTail >= port.txSize)
    std::abort();
  if (driver.ReceivedCount(number) >= port.rxSize || driver.QueuedCount(number) >= port.txSize) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  platform::Machine machine;
  platform::ScriptedLine* lines[2];
  for (int i = 0; i < 2; ++i) {
    auto line = std::make_unique<platform::ScriptedLine>();
    lines[i] = line.get();
    machine.AttachLine(i == 0 ? 1 : 3, std::move(line));  // COM1 and COM3 share IRQ 4
  }
  platform::ExitHooks hooks;
  auto driver = hgears::InitSerialDriver(machine, hooks);

  // The first two bytes choose the flow control and small rings, so that
  // wrapping, the high-water mark and overflow are all reached.
  for (int number : {1, 3}) {
    hgears::SerialPort& port = driver->Port(number);
    port.xonXoff = data[0] & 0x01;
    port.ctsFlow = data[0] & 0x02;
    port.dsrFlow = data[0] & 0x04;
    port.dcdFlow = data[0] & 0x08;
    port.sendXoffAtHigh = data[0] & 0x10;
    port.dropDtrAtHigh = data[0] & 0x20;
    port.keepXonXoffChars = data[0] & 0x40;
    port.rxSize = static_cast<std::uint16_t>(2 + (data[1] & 0x0F));
    port.txSize = static_cast<std::uint16_t>(2 + (data[1] >> 4));
    driver->OpenPort(static_cast<std::int16_t>(number), 2400, 8, 1, 'N');
  }

  for (std::size_t i = 2; i + 1 < size; i += 2) {
    const std::uint8_t op = data[i];
    const std::uint8_t value = data[i + 1];
    const int which = op & 0x01;
    const std::int16_t number = which == 0 ? 1 : 3;
    platform::ScriptedLine& line = *lines[which];
    switch ((op >> 1) % 8) {
      case 0:
      case 1:
        line.Inject(value, static_cast<std::uint8_t>(op & 0x1E));
        break;
      case 2:
        line.SetModem({(value & 1) != 0, (value & 2) != 0, (value & 4) != 0, (value & 8) != 0});
        break;
      case 3:
        line.StallTransmitter(value & 1);
        break;
      case 4:
        driver->SendChar(number, value);  // may wait its time-out on a stalled line
        break;
      case 5:
        machine.Wait1ms();
        break;
      case 6:
        if (value == 0) driver->ClosePort(number);
        else if (value == 1) driver->OpenPort(number, 2400, 8, 1, 'N');
        else machine.Wait1ms();
        break;
      default:
        line.Inject(value);
        machine.Wait1ms();
        break;
    }
    for (int n : {1, 3}) CheckRings(*driver, driver->Port(n), n);
  }
  // Let the streams go (a stalled drain gives up after its time-out).
  lines[0]->StallTransmitter(false);
  lines[1]->StallTransmitter(false);
  hooks.RunAll();
  return 0;
}
