/*
 * Splits a command line into the door start's own parameters, the door's number and the door's
 * command, and later puts the call's values into that command. ParseRunnerOptions sends the
 * command through the same Walk as SubstitutePlaceholders, but with callbacks that do nothing, so
 * a misspelt placeholder is reported while no value is known yet. SubstitutePlaceholders can still
 * fail afterwards, when a value is absent on this call. Failures come back as nullopt with the
 * text in `error`; success leaves `error` untouched.
 */
#include "doorif/runner/runner_options.h"

#include <string_view>

#include "common/integer_rule.h"
#include "common/text_rules.h"

namespace hgears {

namespace {

constexpr std::string_view kDoorOption = "--door";
// A name added here also needs its own branch in SubstitutePlaceholders, whose last branch takes
// whatever is left to be "fd".
constexpr std::string_view kNames[] = {"dropfile", "node", "dir", "fd"};

// Walks one argument: literal text goes to `literal`, each placeholder's
// name to `placeholder`; false (with the message) at an unknown or
// unclosed one.
template <typename Literal, typename Placeholder>
bool Walk(std::string_view argument, Literal literal, Placeholder placeholder, std::string& error) {
  std::size_t at = 0;
  while (at < argument.size()) {
    const char c = argument[at];
    // Doubled braces are tested before single ones, so "{{node}}" comes out as the text "{node}":
    // "{{" gives one brace, "node" is literal text, and "}}" gives the other.
    if ((c == '{' || c == '}') && at + 1 < argument.size() && argument[at + 1] == c) {
      literal(std::string_view(&argument[at], 1));
      at += 2;
      continue;
    }
    if (c == '}') {
      error = "a lone \"}\" in the door's argument \"" + std::string(argument) + "\" (write \"}}\" for a brace)";
      return false;
    }
    if (c != '{') {
      // Without another brace find_first_of returns npos; the minimum turns that into the
      // argument's length, which ends the loop.
      const std::size_t next = std::min(argument.find_first_of("{}", at), argument.size());
      literal(argument.substr(at, next - at));
      at = next;
      continue;
    }
    const std::size_t close = argument.find('}', at);
    if (close == std::string_view::npos) {
      error = "an unclosed \"{\" in the door's argument \"" + std::string(argument) + "\" (write \"{{\" for a brace)";
      return false;
    }
    const std::string_view name = argument.substr(at + 1, close - at - 1);
    bool known = false;
    for (std::string_view candidate : kNames) known = known || candidate == name;
    if (!known) {
      error = "unknown placeholder {" + std::string(name) + "} in the door's argument \"" + std::string(argument) +
              "\"; the placeholders are {dropfile}, {node}, {dir} and {fd}";
      return false;
    }
    // The callback has set `error` itself when it returns false, so nothing is written over it
    // here.
    if (!placeholder(name)) return false;
    at = close + 1;
  }
  return true;
}

}  // namespace

bool AsksForRunner(const std::vector<std::string>& parameters) {
  for (const std::string& parameter : parameters) {
    // The "=" belongs to the prefix so that a longer word such as "--doors" does not count as the
    // option.
    if (parameter == "--" || parameter == kDoorOption || parameter.starts_with(std::string(kDoorOption) + "="))
      return true;
  }
  return false;
}

std::optional<RunnerOptions> ParseRunnerOptions(const std::vector<std::string>& parameters, std::string& error) {
  RunnerOptions options;
  std::optional<std::string> number;
  std::size_t at = 0;
  bool commandFound = false;
  for (; at < parameters.size(); ++at) {
    const std::string& parameter = parameters[at];
    // The first "--" ends the options; a later one, or a "--door" after it, belongs to the door's
    // command.
    if (parameter == "--") {
      commandFound = true;
      ++at;
      break;
    }
    if (parameter == kDoorOption) {
      if (at + 1 >= parameters.size()) {
        error = "--door needs the door's number (its line in GTDDIR.BBS)";
        return std::nullopt;
      }
      number = parameters[++at];
    } else if (parameter.starts_with(std::string(kDoorOption) + "=")) {
      number = parameter.substr(kDoorOption.size() + 1);
    } else {
      options.startParameters.push_back(parameter);
    }
  }
  // `at` stands just behind "--", or at the end when there was none, which leaves the command
  // empty.
  options.command.assign(parameters.begin() + static_cast<std::ptrdiff_t>(at), parameters.end());
  if (!number) {
    error = "a door's command after \"--\" needs --door N, the door's number for its logout";
    return std::nullopt;
  }
  const std::optional<std::int32_t> value = common::ParseInteger(*number);
  // The range is checked before the cast to 16 bits, so 32768 is refused rather than wrapped.
  // Writing the value out again and comparing lets through just the plain spelling: "03" fails
  // because it comes back as "3".
  if (!value || *value < INT16_MIN || *value > INT16_MAX || std::to_string(*value) != *number) {
    error = "--door " + *number + ": the door's number must be a whole number (its line in GTDDIR.BBS)";
    return std::nullopt;
  }
  options.doorNumber = static_cast<std::int16_t>(*value);
  if (!commandFound || options.command.empty()) {
    error = "--door needs the door's command after \"--\", for example: -- ./game {dropfile}";
    return std::nullopt;
  }
  if (options.startParameters.empty() || options.startParameters.size() > 2) {
    error = "a door run needs the door type and, if it is not the current one, the door directory before --door";
    return std::nullopt;
  }
  if (common::UpperCase(options.startParameters.front()).starts_with("/OUT:")) {
    error = "a door run logs its door out itself: its first parameter is the door type, not " +
            options.startParameters.front();
    return std::nullopt;
  }
  for (const std::string& argument : options.command) {
    if (!Walk(argument, [](std::string_view) {}, [](std::string_view) { return true; }, error)) return std::nullopt;
  }
  return options;
}

// Each argument yields exactly one argument, so a directory with a blank in it stays whole;
// "-n{node}" with node "2" becomes "-n2". Values are appended without being walked again, and
// braces inside a path stay as they are.
std::optional<std::vector<std::string>> SubstitutePlaceholders(const std::vector<std::string>& command,
                                                               const PlaceholderValues& values,
                                                               std::string& error) {
  std::vector<std::string> result;
  for (const std::string& argument : command) {
    std::string out;
    const bool whole = Walk(
        argument, [&out](std::string_view text) { out.append(text); },
        [&](std::string_view name) {
          if (name == "node") {
            out.append(values.node);
          } else if (name == "dir") {
            out.append(values.dir);
          } else if (name == "dropfile") {
            if (values.dropfile.empty()) {
              error = "{dropfile}: this door type writes no drop file of its own";
              return false;
            }
            out.append(values.dropfile);
          } else {
            if (!values.fd) {
              error = "{fd}: the caller's line is no socket on this call";
              return false;
            }
            out.append(std::to_string(*values.fd));
          }
          return true;
        },
        error);
    if (!whole) return std::nullopt;
    result.push_back(std::move(out));
  }
  return result;
}

}  // namespace hgears
