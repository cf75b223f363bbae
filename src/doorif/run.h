#pragma once
// One run of HGEARS: the records every step reads, filled once by the step that
// owns them, and the platform services the run uses. Operations take the run,
// so each can be tested in-process with a fixed clock, a scripted keyboard and
// simulated UARTs against real files in a temporary directory.

#include <string>
#include <vector>

#include "board/records/call_state.h"
#include "board/records/host_config.h"
#include "board/records/sysop_settings.h"
#include "board/records/user_record.h"
#include "doorif/records/invocation.h"
#include "doorif/records/logout_lines.h"
#include "platform/host/clock.h"
#include "platform/host/console.h"
#include "platform/host/environment.h"
#include "platform/host/exit_hooks.h"
#include "platform/host/file_system.h"
#include "platform/pc/keyboard.h"

namespace platform {
class Machine;  // the PC hardware model under the serial driver
class Mouse;
}  // namespace platform

namespace hgears {

class SerialDriver;

struct Services {
  const platform::Environment& environment;
  platform::Clock& clock;
  platform::FileSystem& files;
  platform::Console& console;
  platform::Keyboard& keyboard;
  platform::ExitHooks& exitHooks;
  platform::Machine* machine = nullptr;
  SerialDriver* serial = nullptr;
  platform::Mouse* mouse = nullptr;
};

struct Run {
  explicit Run(Services services, std::vector<std::string> arguments = {})
      : services(services), arguments(std::move(arguments)) {}

  Services services;
  std::vector<std::string> arguments;  // program parameters, without the program name

  HostConfig host;
  SysopSettings settings;
  Invocation invocation;
  CallerFields callerFields;
  CallState call;
  UserRecord user;
  std::string doorMinutesText;  // set by LogoutDoor for the door log
  LogoutLines logout;           // set by LogoutDoor: what the logout logs
  bool networkMode = false;     // set by OpenUserBase
  // The drop files a door start wrote, as their path texts, in order: the
  // door runner's {dropfile} is the first.
  std::vector<std::string> dropFilesWritten;
  // Console lines written before the header screen that the sysop must not
  // miss (a settings file made anew): a drawn screen clears them, so Main
  // shows them again below it when the run ends.
  std::vector<std::string> startNotes;

  platform::Console& Console() { return services.console; }
  platform::Display& Display() { return services.console.GetDisplay(); }
  platform::FileSystem& Files() { return services.files; }
  platform::Clock& Clock() { return services.clock; }
};

}  // namespace hgears
