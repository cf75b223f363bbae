#pragma once
// Runs a built program as the host would: its own environment, working
// directory and standard input; collects what it writes and its exit code.

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
  std::vector<std::string> command;        // program and parameters
  std::map<std::string, std::string> env;  // the whole environment (PATH is added)
  std::string workingDirectory;            // empty: the test's own
  std::string input;                       // standard input (a pipe)
  // Run the program under faketime frozen at this wall-clock time
  // ("YYYY-MM-DD hh:mm:ss"), or starting there and running when it begins with "@".
  std::string fakeTime;
  // Standard output (and error) is a pseudo-terminal of 80x25 instead of a pipe.
  bool terminal = false;
  // Standard error is a pipe of its own, collected apart in `errors`.
  bool separateErrors = false;
  // Files the program writes stop growing at this many bytes (0: no limit);
  // a write past it fails with EFBIG, as on a full disk.
  unsigned long fileSizeLimit = 0;
  // When not 0: the program is ended after this many seconds (exit code 124),
  // for a test whose program must not hang.
  int timeoutSeconds = 0;
};

struct ProgramResult {
  int exitCode = -1;   // the exit code, or 128 + the signal that ended it
  std::string output;  // standard output, and standard error unless separate
  std::string errors;  // standard error, when separate
};

ProgramResult RunProgram(const ProgramRun& run);

// faketime and its options for a `fakeTime` as ProgramRun takes it, for a
// command that must start faketime itself further along (after setpriv, so
// that its shared clock belongs to the user the program runs as).
std::vector<std::string> FaketimeCommand(const std::string& fakeTime);

// What an hgears run wrote off a terminal without the line that heads it
// (the date, the node and the command line); any other output as it is.
std::string WithoutRunLine(const std::string& output);

// The paths of the built programs.
std::string HgearsBinary();
std::string HgearlogBinary();
std::string MkboardBinary();  // the board maker, hgears-mkboard
std::string UserToolBinary();  // the user-base tool, hgears-user
std::string NodeBinary();  // the node front end, hgears-node

}  // namespace testing_support
