#pragma once
// How a run ends before the end of its flow. "Ends the run with exit code N" is
// `throw RunEnded{N}`; each program's main catches it, runs the exit hooks and
// returns N. Library code never calls exit().

#include <string>

namespace platform {

struct RunEnded {
  int code = 0;
};

// The I/O-error stop: a file operation failed for which no message is given.
// Its exit code is the DOS error number; main prints
// "Runtime error N at OPERATION (PATH)." on the console.
struct IoFailure : RunEnded {
  IoFailure(int dosError, std::string operation, std::string path)
      : RunEnded{dosError}, operation(std::move(operation)), path(std::move(path)) {}
  std::string operation;  // "create", "open", "read", "write", "append", "close", "delete", ...
  std::string path;       // as the program spelled it (DOS- or host-form)

  int DosError() const { return code; }
  std::string Location() const { return operation + " (" + path + ")"; }
  std::string Message() const {
    return "Runtime error " + std::to_string(code) + " at " + Location() + ".";
  }
};

}  // namespace platform
