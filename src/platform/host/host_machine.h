#pragma once
// The PC model of this process with the host's lines behind its COM ports.

#include <memory>

#include "platform/host/environment.h"
#include "platform/pc/machine.h"

namespace platform {

// COMn is the host line named by HGEARS_COMn (a device path or fd:N),
// /dev/ttyS(n-1) when it is not set. A device is opened only when the driver
// first reaches its UART; one that cannot be opened leaves its address
// without a UART.
std::unique_ptr<Machine> MachineForHost(const Environment& environment);

}  // namespace platform
