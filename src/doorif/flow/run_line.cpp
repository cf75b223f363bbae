/*
 * Composes the head line of a transcript from the clock, GTPATH and the parameters; RunProcess
 * writes it only when the output is not a terminal.
 */
#include "doorif/flow/run_line.h"

#include <cstdio>

#include "common/text_rules.h"

namespace hgears {

namespace {

std::string Shown(const std::string& parameter) {
  const std::string text = common::BlankControls(parameter);
  // Tested after the blanking, so a tab inside a parameter brings the quotes just as a space does.
  if (!text.empty() && text.find(' ') == std::string::npos) return text;
  return "\"" + text + "\"";
}

}  // namespace

std::string RunLine(const platform::DateTime& now, const platform::Environment& environment,
                    const std::vector<std::string>& parameters) {
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  const std::optional<std::string> gtPath = environment.Get("GTPATH");
  // An empty GTPATH reads the same as an unset one.
  std::string line = std::string(when) + " node " +
                     (gtPath && !gtPath->empty() ? common::BlankControls(*gtPath) : std::string("(GTPATH not set)")) +
                     ": hgears";
  for (const std::string& parameter : parameters) line += " " + Shown(parameter);
  return line;
}

}  // namespace hgears
