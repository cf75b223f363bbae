/*
 * Joins two fixed texts around what common::EnvironmentHelp() returns, anew at each call.
 */
#include "logrep/command_line_help.h"

#include "common/program_info.h"

namespace hgearlog {

std::string CommandLineHelp() {
  // The environment text must end its own last line: the line break that opens the next literal
  // then gives the blank line before "Exit codes".
  return std::string(
             "Usage: hgearlog BULLETIN   ranks the doors of GTDDIR.BBS by the minutes in\n"
             "                           hgeardor.log into the bulletins BULLETIN and\n"
             "                           BULLETIN.CBS (ANSI) in the GT.CNF directory DD\n"
             "       hgearlog --help | -h | --version\n"
             "\n"
             "Environment:\n")
      .append(common::EnvironmentHelp())
      .append(
          "\n"
          "Exit codes: 0 done, 1 as the message says, else the DOS error number after\n"
          "\"Runtime error N at ...\". See hgearlog(1).\n");
}

}  // namespace hgearlog
