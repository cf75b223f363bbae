// HGEARLOG, the log reporter: ranks door usage from the door log into a plain
// and an ANSI bulletin.
#include <string>
#include <vector>

#include "common/program_info.h"
#include "logrep/reporter_help.h"
#include "logrep/reporter.h"
#include "platform/host/clock.h"
#include "platform/host/console.h"
#include "platform/host/environment.h"
#include "platform/host/exit_hooks.h"
#include "platform/host/file_system.h"
#include "platform/host/run_to_end.h"

int main(int argc, char** argv) {
  // Answered before the console takes the terminal or anything is read, so
  // they work without GTPATH and print plain text.
  if (const auto answered = common::AnswerInfoRequest(argc, argv, "hgearlog", hgearlog::CommandLineHelp)) {
    return *answered;
  }
  auto local = platform::LocalConsole::ForProcess();
  platform::Console& console = local->GetConsole();
  console.SetBiosOutput(true);
  platform::ExitHooks exitHooks;
  exitHooks.CatchSignals();
  const platform::Environment environment = platform::Environment::FromProcess();
  platform::SystemClock clock;

  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return platform::RunToEnd(console, exitHooks, [&] {
    const platform::FileSystem files = platform::FileSystem::FromProcess(environment);
    hgearlog::RunReporter({console, environment, files, clock}, arguments);
  });
}
