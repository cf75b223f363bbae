#include "doorif/flow/process_run.h"

#include "doorif/flow/main_flow.h"
#include "doorif/run.h"
#include "doorif/serial/serial_driver.h"
#include "platform/machine.h"
#include "platform/run_to_end.h"
#include "platform/mouse.h"
#include "platform/terminal_keyboard.h"

namespace hgears {

int RunProcess(int argc, char** argv) {
  auto environment = platform::Environment::FromProcess();
  auto files = platform::FileSystem::FromProcess(environment);
  auto local = platform::LocalConsole::ForProcess();
  platform::SystemClock clock;
  platform::ExitHooks exitHooks;
  exitHooks.CatchSignals();
  platform::TerminalKeyboard keyboard(exitHooks);
  auto mouse = platform::Mouse::ForProcess(keyboard, environment, exitHooks);
  // The serial driver's exit hook goes in front of the others; its host lines
  // close after the run, when the machine goes.
  auto machine = platform::MachineForHost(environment);
  auto serial = InitSerialDriver(*machine, exitHooks);

  Services services{environment, clock, files, local->GetConsole(), keyboard, exitHooks};
  services.mouse = mouse.get();
  services.machine = machine.get();
  services.serial = serial.get();
  Run run(services, std::vector<std::string>(argv + 1, argv + argc));
  return platform::RunToEnd(local->GetConsole(), exitHooks, [&] { Main(run); });
}

}  // namespace hgears
