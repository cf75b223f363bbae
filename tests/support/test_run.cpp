/*
 * Wires a run to test doubles owned by the same object: directory and environment first, then
 * console and files, and last the run that uses them all.
 */
#include "support/test_run.h"

#include <filesystem>

namespace testing_support {

TestRun::TestRun(std::vector<std::string> arguments)
    : environment(platform::Environment::Of({})) {
  std::filesystem::create_directories(dir.Path() / "GT");
  hostDir_ = dir / "GT";
  environment.Set("GTPATH", hostDir_);
  environment.Set("HGEARS_DRIVE_C", dir.Path().string());
  hostDir_ += "/";
  local_ = platform::LocalConsole::ForTest();
  // The drive map is built from the environment, so HGEARS_DRIVE_C has to be set before this.
  files_ = std::make_unique<platform::FileSystem>(platform::DriveMap::FromEnvironment(environment),
                                                  dir.Path().string());
  hgears::Services services{environment,        clock,    *files_, local_->GetConsole(),
                            keyboard,           exitHooks};
  run_ = std::make_unique<hgears::Run>(services, std::move(arguments));
}

std::string TestRun::ConsoleText() const {
  local_->GetConsole().Flush();
  return local_->Output();
}

}  // namespace testing_support
