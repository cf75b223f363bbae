/*
 * Builds the usage text of the command line as one string and returns it to the caller; nothing is
 * printed here.
 */
#include "logrep/reporter_help.h"

#include "common/program_info.h"

namespace hgearlog {

std::string CommandLineHelp() {
  // The lines under the "Environment:" heading come from common::EnvironmentHelp(), so they are
  // changed there and not in these literals. The heading ends with its own newline, and the last
  // literal begins with one to set the exit codes apart from the text before it.
  return std::string(
             "Usage: hgearlog BULLETIN   ranks the doors of GTDDIR.BBS by the minutes in\n"
             "                           hgeardor.log into the bulletins BULLETIN and\n"
             "                           BULLETIN.CBS (ANSI) in the GT.CNF directory DD\n"
             "       hgearlog BULLETIN [--log FILE]... [--html FILE] [--json FILE]\n"
             "       hgearlog --help | -h | --version\n"
             "\n"
             "  --log FILE    read this door log instead of hgeardor.log; once per log\n"
             "                (other nodes' logs, rotated ones, gzip .gz ones): their\n"
             "                records are merged in time order, one held twice counts once\n"
             "  --html FILE   also write a web page of the figures (one file, no script)\n"
             "  --json FILE   also write the figures as JSON\n"
             "\n"
             "Environment:\n")
      .append(common::EnvironmentHelp())
      .append(
          "\n"
          "Exit codes: 0 done, 1 as the message says, else the DOS error number after\n"
          "\"Runtime error N at ...\". See hgearlog(1).\n");
}

}  // namespace hgearlog
