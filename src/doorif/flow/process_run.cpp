#include "doorif/flow/process_run.h"

#include <optional>
#include <string_view>

#include "common/program_info.h"
#include "doorif/flow/command_line_help.h"
#include "doorif/flow/main_flow.h"
#include "doorif/flow/run_line.h"
#include "doorif/inspect/show_command.h"
#include "doorif/run.h"
#include "doorif/runner/door_runner.h"
#include "doorif/runner/runner_options.h"
#include "doorif/serial/serial_driver.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/host_machine.h"
#include "platform/pc/machine.h"
#include "platform/host/output_streams.h"
#include "platform/host/run_to_end.h"
#include "platform/host/mouse.h"
#include "platform/host/run_ended.h"
#include "platform/host/terminal_keyboard.h"

namespace hgears {

namespace {

[[noreturn]] void RefuseMenuWithoutTerminal(platform::Console& console) {
  console.MarkFatalMessage();
  console.WriteLine("the setup menu needs a terminal of at least 80x25: run it in one, or with ssh -t");
  throw platform::RunEnded{1};
}

}  // namespace

int RunProcess(int argc, char** argv) {
  // What a door will read: like --help it needs no GTPATH, no board and no
  // terminal, and it writes no file.
  if (argc >= 2 && std::string_view(argv[1]) == "--show") {
    platform::FdOutputStream out(platform::kStandardOutput);
    platform::FdOutputStream errors(platform::kStandardError);
    return ShowFiles(std::vector<std::string>(argv + 2, argv + argc), platform::Environment::FromProcess(), out,
                     errors);
  }
  // Answered before the console takes the terminal or anything is read, so
  // they work without GTPATH and print plain text.
  if (const auto answered = common::AnswerInfoRequest(argc, argv, "hgears", CommandLineHelp)) return *answered;
  // A door run: the door start and the logout are child runs of this
  // program (forked children that enter here again), so the runner itself
  // takes no console, keyboard or signal handling of a run.
  if (const std::vector<std::string> all(argv + 1, argv + argc); AsksForRunner(all)) {
    return RunDoorSession(all, RunProcess);
  }
  auto environment = platform::Environment::FromProcess();
  auto local = platform::LocalConsole::ForProcess();
  platform::SystemClock clock;
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  // A log that takes the runs of a board one after the other tells them apart.
  if (!local->GetConsole().OutputIsTerminal()) {
    local->GetConsole().WriteTranscriptLine(RunLine(clock.Now(), environment, parameters));
  }
  platform::ExitHooks exitHooks;
  exitHooks.CatchSignals();
  // The setup menu is a screen of 80x25 to be drawn: without a terminal that
  // can place the cursor (a pipe, ssh without -t, TERM=dumb) it is refused
  // before anything is read or written. A terminal window that is only too
  // small gets the menu's notice until it is made larger.
  if (parameters.empty() && local->GetConsole().Window() == nullptr) {
    return platform::RunToEnd(local->GetConsole(), exitHooks, [&] { RefuseMenuWithoutTerminal(local->GetConsole()); });
  }
  // A working directory that was removed under the program is the I/O-error
  // stop of the run, not a crash before it.
  std::optional<platform::FileSystem> found;
  try {
    found.emplace(platform::FileSystem::FromProcess(environment));
  } catch (const platform::IoFailure& failure) {
    return platform::RunToEnd(local->GetConsole(), exitHooks, [&] { throw failure; });
  }
  platform::FileSystem& files = *found;
  platform::TerminalKeyboard keyboard(exitHooks);
  // Back from a stop (Ctrl-Z, then fg), the menu's screen is drawn again over
  // what the shell showed meanwhile.
  keyboard.SetResumeListener([&local] { local->Redraw(); });
  auto mouse = platform::Mouse::ForProcess(keyboard, environment, exitHooks);
  // The serial driver's exit hook goes in front of the others; the host lines
  // close after it, so a descriptor inherited from a front end gets its flags
  // back for the door. A signal that ends the run skips the hooks; each open
  // line gives its descriptor back from the handler instead.
  auto machine = platform::MachineForHost(environment);
  exitHooks.Install([&machine] { machine->ReleaseLines(); });
  auto serial = InitSerialDriver(*machine, exitHooks);

  Services services{environment, clock, files, local->GetConsole(), keyboard, exitHooks};
  services.mouse = mouse.get();
  services.machine = machine.get();
  services.serial = serial.get();
  Run run(services, parameters);
  return platform::RunToEnd(local->GetConsole(), exitHooks, [&] { Main(run); });
}

}  // namespace hgears
