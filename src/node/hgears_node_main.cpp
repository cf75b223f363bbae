// hgears-node: the node front end of a board on Linux. It takes one caller's
// connection (telnet or rlogin) from systemd's socket activation, socat or
// inetd, logs the caller in against USER.CTL, gives the caller a node,
// offers the doors and runs them through hgears's door runner.
//
//   hgears-node [--telnet | --rlogin] [--settings FILE] [--allow-root]

#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "common/program_info.h"
#include "common/text_rules.h"
#include "node/caller_line.h"
#include "node/connection_source.h"
#include "node/node_call.h"
#include "node/node_settings.h"
#include "node/sysop_log.h"
#include "platform/host/environment.h"
#include "platform/host/file_system.h"
#include "platform/host/run_ended.h"
#include "platform/host/running_program.h"

namespace {

constexpr std::string_view kProgram = "hgears-node";
constexpr std::string_view kDefaultSettings = "/etc/hatchgear/node.toml";

std::string Help() {
  return "Usage: hgears-node [--telnet | --rlogin] [--settings FILE] [--allow-root]\n"
         "       hgears-node --help | -h | --version\n"
         "\n"
         "Serves one caller on the connection it is given: descriptor 3 from systemd's\n"
         "socket activation (Accept=yes), else standard input and output (socat EXEC:,\n"
         "inetd). It never listens by itself.\n"
         "\n"
         "  --telnet          the connection speaks telnet (the default)\n"
         "  --rlogin          the connection speaks rlogin (RFC 1282), from a trusted board\n"
         "  --settings FILE   the settings file (default /etc/hatchgear/node.toml)\n"
         "  --allow-root      run even as root (a board runs it as the board's user)\n"
         "\n"
         "Each door runs as hgears TYPE DIRECTORY --door N -- COMMAND with GTPATH the\n"
         "node's host directory; HGEARS_DRIVE_A..Z are passed on to it.\n"
         "\n"
         "Events go to standard error, one line each. Exit codes: 0 the call ran its\n"
         "course, 1 the settings or the board are wrong, 2 a wrong command line.\n"
         "See hgears-node(1).\n";
}

// Returns exit code 2 itself, so main can print the message and leave in one statement. The
// message may quote an argument as it was typed, hence the blanking of control bytes.
int Usage(const std::string& message) {
  std::cerr << kProgram << ": " << common::BlankControls(message) << "\n(hgears-node --help for more)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the options, the root check and the settings, so it is answered for root too and
  // on a machine without a settings file. An empty result means nothing was asked for and the call
  // goes on.
  if (const auto answered = common::AnswerInfoRequest(argc, argv, kProgram, Help)) return *answered;
  hgnode::Protocol protocol = hgnode::Protocol::kTelnet;
  std::string settingsPath(kDefaultSettings);
  bool allowRoot = false;
  // Options are taken from left to right and a later one wins: --telnet --rlogin ends as rlogin.
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--telnet") {
      protocol = hgnode::Protocol::kTelnet;
    } else if (option == "--rlogin") {
      protocol = hgnode::Protocol::kRlogin;
    } else if (option == "--allow-root") {
      allowRoot = true;
    } else if (option == "--settings") {
      // With --settings as the last argument, i + 1 equals argc and there is no value to read.
      if (i + 1 >= argc) return Usage("--settings takes the settings file");
      // Steps over the value so that the loop does not take it for an option. Whatever follows
      // --settings is the path, even when it begins with dashes.
      settingsPath = argv[++i];
    } else {
      return Usage("unknown option \"" + std::string(option) + "\"");
    }
  }
  // Waits for the whole command line, since --allow-root may stand anywhere in it, and comes
  // before the settings are read.
  if (platform::RunsAsRoot() && !allowRoot) {
    std::cerr << kProgram << ": refuses to run as root; run it as the board's user (or give --allow-root)\n";
    return 1;
  }
  hgnode::InstallStopHandlers();
  try {
    const platform::Environment environment = platform::Environment::FromProcess();
    const platform::FileSystem files = platform::FileSystem::FromProcess(environment);
    std::string error;
    // Wrong settings end the program before the connection is looked up: the reason goes to
    // standard error and the caller is sent nothing.
    const std::optional<hgnode::NodeSettings> settings = hgnode::LoadNodeSettings(files, settingsPath, error);
    if (!settings) {
      std::cerr << kProgram << ": " << common::BlankControls(error) << "\n";
      return 1;
    }
    const hgnode::Connection connection = hgnode::FindConnection();
    // The code is kept in a variable so that the connection is ended before main returns, after a
    // refused call as well.
    const int code = hgnode::RunCall(files, *settings, connection, protocol);
    hgnode::EndConnection(connection);
    return code;
  } catch (const platform::IoFailure& failure) {
    // Node 0 and "-" fill the log's fields because the call's node number and address are out of
    // scope here.
    hgnode::LogEvent(0, "-", failure.Message() + " " + failure.Explanation());
    return 1;
  } catch (const std::exception& failure) {
    hgnode::LogEvent(0, "-", failure.what());
    return 1;
  }
}
