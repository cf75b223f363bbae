/*
 * Builds a Machine whose COM1 to COM4 each get a HostSerialLine, made from the name ComLineName
 * finds in the environment.
 */
#include "platform/host/host_machine.h"

#include "platform/host/com_lines.h"
#include "platform/host/host_serial_line.h"

namespace platform {

std::unique_ptr<Machine> MachineForHost(const Environment& environment) {
  auto machine = std::make_unique<Machine>();
  for (int com = 1; com <= 4; ++com) {
    machine->AttachLine(com, std::make_unique<HostSerialLine>(ComLineName(environment, com)));
  }
  return machine;
}

}  // namespace platform
