#pragma once
// Which host line stands behind each COM port: HGEARS_COM1 .. HGEARS_COM4 name
// a device path or "fd:N" (a descriptor inherited from a front end); without
// the variable COMn is /dev/ttyS(n-1).

#include <optional>
#include <string>
#include <vector>

#include "platform/host/environment.h"

namespace platform {

// The setting of COM `com` (1 to 4) as the environment gives it.
std::string ComLineName(const Environment& environment, int com);

// The other COM ports (of 1 to 4) whose HGEARS_COMm is set, when COM `com`
// itself has no HGEARS_COMn and so falls back to /dev/ttyS(n-1): a sign that
// GT.CNF's CM and the line the sysop set up name different ports. Empty when
// `com`'s own variable is set or `com` is no port from 1 to 4.
std::vector<int> OtherComLinesSet(const Environment& environment, int com);

// Parses "fd:N" (N decimal, 0 or more); nullopt for anything else.
std::optional<int> InheritedDescriptor(const std::string& where);

// Whether `where` is meant as an inherited descriptor ("fd:" and anything):
// one that does not parse is a bad descriptor, never a file named "fd:...".
bool NamesDescriptor(const std::string& where);

// The device of a line (a serial device, a pty) opened for a program that
// hands it on: read and write, blocking as a door expects, never this
// process's controlling terminal, closed at an exec. The open itself does
// not wait for a carrier. nullopt with `error` (an errno) when it does not
// open.
std::optional<int> OpenLineDevice(const std::string& path, int* error);

// N when `where` is "fd:N" and descriptor N is an open socket.
std::optional<int> InheritedSocket(const std::string& where);

}  // namespace platform
