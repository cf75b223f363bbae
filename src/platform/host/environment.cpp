/*
 * Looks variables up in a map of its own and then, for an object made by FromProcess, in the
 * process environment. Set changes the map alone, so started programs do not see it.
 */
#include "platform/host/environment.h"

#include <cstdlib>

namespace platform {

Environment Environment::FromProcess() {
  Environment environment;
  environment.process_ = true;
  return environment;
}

Environment Environment::Of(std::map<std::string, std::string> variables) {
  Environment environment;
  environment.variables_ = std::move(variables);
  return environment;
}

std::optional<std::string> Environment::Get(std::string_view name) const {
  auto set = variables_.find(std::string(name));
  // A value in the map hides the process's, even when it is empty.
  if (set != variables_.end()) return set->second;
  if (!process_) return std::nullopt;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  // Copied because a later change to the environment may invalidate getenv's pointer.
  return std::string(value);
}

void Environment::Set(std::string name, std::string value) {
  variables_[std::move(name)] = std::move(value);
}

void RemoveFromProcessEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace platform
