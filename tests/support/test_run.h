#pragma once
// An in-process run of HGEARS for tests: a host directory in a temporary
// directory (mapped as drive C: too), a fixed clock, a scripted keyboard, a
// console whose output is collected, real files.

#include <memory>
#include <string>
#include <vector>

#include "doorif/run.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace testing_support {

class TestRun {
 public:
  // The host directory is <temp>/GT (created), GTPATH points at it in host form,
  // and drive C: is mapped to <temp>.
  explicit TestRun(std::vector<std::string> arguments = {});

  hgears::Run& Run() { return *run_; }
  hgears::Run* operator->() { return run_.get(); }

  // Host path of the host directory with a trailing "/", and of a file in it.
  std::string HostDir() const { return hostDir_; }
  std::string HostFile(std::string_view name) const { return hostDir_ + std::string(name); }

  // Everything the console wrote to standard output (plain transcript).
  std::string ConsoleText() const;
  platform::Screen& Screen() { return local_->GetDisplay().Cells(); }
  // Text of one screen row (code page 437 bytes), 80 characters.
  std::string Row(int row) const { return local_->GetDisplay().Cells().RowText(row); }

  TempDir dir;
  FixedClock clock;
  ScriptedKeyboard keyboard;
  platform::Environment environment;
  platform::ExitHooks exitHooks;

 private:
  std::string hostDir_;
  std::unique_ptr<platform::LocalConsole> local_;
  std::unique_ptr<platform::FileSystem> files_;
  std::unique_ptr<hgears::Run> run_;
};

}  // namespace testing_support
