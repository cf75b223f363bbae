/*
 * Gives each test a machine with a scripted line on COM1 to COM4 and the serial driver started on
 * it. The machine owns the lines, and the fixture keeps plain pointers to them so that tests can
 * look at the far end. All lines are attached before the driver is set up.
 */
#pragma once
// A machine with a scripted line behind each COM port, and the serial driver on it.

#include <array>
#include <memory>

#include "doorif/serial/serial_driver.h"
#include "platform/host/exit_hooks.h"
#include "platform/pc/machine.h"
#include "platform/pc/serial_line.h"

namespace serial_testing {

class DriverFixture {
 public:
  DriverFixture() {
    for (int com = 1; com <= 4; ++com) {
      auto line = std::make_unique<platform::ScriptedLine>();
      lines[static_cast<std::size_t>(com)] = line.get();
      machine.AttachLine(com, std::move(line));
    }
    driver = hgears::InitSerialDriver(machine, exitHooks);
  }
  platform::ScriptedLine& Line(int com) { return *lines[static_cast<std::size_t>(com)]; }
  bool Open(int com, std::uint32_t baud = 2400) { return driver->OpenPort(static_cast<std::int16_t>(com), baud, 8, 1, 'N'); }
  std::uint16_t Base(int com) { return platform::Machine::kComBase[static_cast<std::size_t>(com - 1)]; }

  platform::Machine machine;
  platform::ExitHooks exitHooks;
  // Indexed by the COM number itself; entry 0 stays null.
  std::array<platform::ScriptedLine*, 5> lines{};
  // Declared last, so it is destroyed first, while the machine and the hooks still exist.
  std::unique_ptr<hgears::SerialDriver> driver;
};

}  // namespace serial_testing
