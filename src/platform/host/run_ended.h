#pragma once
// How a run ends before the end of its flow. "Ends the run with exit code N" is
// `throw RunEnded{N}`; each program's main catches it, runs the exit hooks and
// returns N. Library code never calls exit().

#include <cstring>
#include <string>

#include "platform/host/dos_error.h"

namespace platform {

struct RunEnded {
  int code = 0;
};

// The I/O-error stop: a file operation failed for which no message is given.
// Its exit code is the DOS error number; main prints
// "Runtime error N at OPERATION (PATH)." on the console, and after it what the
// error means and where on the host it happened, so that the sysop knows what
// to fix.
struct IoFailure : RunEnded {
  IoFailure(int dosError, std::string operation, std::string path, std::string tried = {}, int hostError = 0)
      : RunEnded{dosError},
        operation(std::move(operation)),
        path(std::move(path)),
        tried(std::move(tried)),
        hostError(hostError) {}
  std::string operation;  // "create", "open", "read", "write", "append", "close", "delete", ...
  std::string path;       // as the program spelled it (DOS- or host-form)
  std::string tried;      // the host path it tried, or why the text names none (an unmapped drive)
  int hostError = 0;      // the host's errno, 0 when the refusal is the program's own
  // A line after the explanation, when the step that failed knows what the
  // sysop can do once the fault is fixed (a logout run again); empty when not.
  std::string hint;

  int DosError() const { return code; }
  std::string Location() const { return operation + " (" + path + ")"; }
  std::string Message() const {
    return "Runtime error " + std::to_string(code) + " at " + Location() + ".";
  }
  // "  disk write error (No space left on device): /srv/bbs/c/DOORS/DOOR.SYS"
  std::string Explanation() const {
    std::string text = "  " + dos::Meaning(code);
    if (hostError != 0) text += std::string(" (") + std::strerror(hostError) + ")";
    if (!tried.empty()) text += ": " + tried;
    return text;
  }
};

}  // namespace platform
