#pragma once
// Environment variables, from the process or set by a test.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Environment {
 public:
  // The process's environment, read at each lookup.
  static Environment FromProcess();
  // Exactly the given variables.
  static Environment Of(std::map<std::string, std::string> variables);

  // The value, or nullopt when the variable is not set.
  std::optional<std::string> Get(std::string_view name) const;
  void Set(std::string name, std::string value);

 private:
  bool process_ = false;
  std::map<std::string, std::string> variables_;
};

// Removes the variable from this process's own environment, so that no
// program it starts sees it.
void RemoveFromProcessEnvironment(const std::string& name);

}  // namespace platform
