/*
 * Builds the text of hgears --help as one string: a fixed usage block, a row for each entry of
 * DoorTypes(), the environment section and the exit codes. RunProcess hands the function itself to
 * AnswerInfoRequest before it sets up a console or file system, so nothing here may depend on a
 * Run or on loaded settings.
 */
#include "doorif/flow/command_line_help.h"

#include "common/program_info.h"
#include "doorif/dropfiles/door_types.h"

namespace hgears {

std::string CommandLineHelp() {
  // The literals join into one, so a row without its own newline would run into the next. As an
  // example of 128+N, a door killed by SIGKILL (9) gives 137.
  std::string help =
      "Usage: hgears DOORTYPE [DOORDIRECTORY]  door start: the drop files of DOORTYPE\n"
      "       hgears /OUT:n                    logout of door number n, after the door\n"
      "       hgears DOORTYPE [DOORDIRECTORY] --door N -- COMMAND [ARG...]\n"
      "                                        a door run: the door start, the door on\n"
      "                                        the caller's line, its end, the logout\n"
      "       hgears                           the setup menu (settings in hgears.cnf),\n"
      "                                        on a terminal of 80x25 or more\n"
      "       hgears --show [--json] PATH...   what a door will read, below\n"
      "       hgears --help | -h | --version\n"
      "\n"
      "--show decodes every line and field of the drop files and bulletins named (or\n"
      "of those in a directory named) and flags what is wrong in them; it needs no\n"
      "GTPATH and writes nothing. --json: one JSON object per file, for scripts.\n"
      "\n"
      "A door run starts COMMAND (no shell) in the door directory, in a process group\n"
      "of its own, with the caller's line as standard input and output; it ends the\n"
      "door (SIGHUP, 5 s, SIGTERM, 5 s, SIGKILL) when the caller hangs up, the\n"
      "caller's minutes are used up or hgears gets SIGTERM, SIGHUP or SIGINT, then\n"
      "logs it out as /OUT:N and appends a line to the session log hgeardor.jsonl.\n"
      "ARGs may hold {dropfile}, {node}, {dir} and {fd} (the socket's descriptor);\n"
      "{{ and }} are braces. Exit code: the door's own, else 120 time up, 121 hung\n"
      "up, 122 stopped, 123 refused (its line or command is wrong), 127 not run,\n"
      "128+N killed by signal N; a failed door start or logout gives its own.\n"
      "\n"
      "Door types:\n";
  // From the table itself, so a door type added there is listed here too.
  for (const DoorType& row : DoorTypes()) {
    std::string line = std::string("  ").append(row.keyword);
    // Pads to 13 characters so that the titles start in column 14: GAP with its indent gets eight
    // blanks, WWIVGATE three. resize also cuts, so a keyword longer than 11 characters would lose
    // its end.
    line.resize(13, ' ');
    help.append(line).append(row.title).append("\n");
  }
  help.append("\nEnvironment:\n")
      .append(common::EnvironmentHelp(
          "  HGEARS_COM1..4   line behind COMn: a device or fd:N (default /dev/ttyS0..3)\n"
          "  HGEARS_NAMES     lower: drop files get lower-case names; dos: DOS names\n"));
  // Code 1 is, for one, what ShowHelp throws after its message; the codes of a door run stand in
  // the usage block above instead.
  help +=
      "\n"
      "Exit codes: 0 done, 1 as the message says, else the DOS error number after\n"
      "\"Runtime error N at ...\" (2 file not found, 3 path not found, 5 access denied,\n"
      "101 disk write error, ...). --show: 0 nothing flagged, 1 something flagged,\n"
      "2 a file that could not be read or is of no known format. See hgears(1).\n";
  return help;
}

}  // namespace hgears
