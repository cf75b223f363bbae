/*
 * Names and writes files in the door directory, and finds the socket a door can inherit.
 * WriteDropFile reads the naming choice afresh at each call, then adds the path to
 * run.dropFilesWritten.
 */
#include "doorif/dropfiles/drop_file.h"

#include "common/text_rules.h"
#include "doorif/run.h"
#include "platform/host/com_lines.h"
#include "platform/host/environment.h"

namespace hgears {

namespace {

// Changes A to Z only, whatever the locale; digits, dots and other bytes pass through.
std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

DropFileNames DropFileNamesOf(const platform::Environment& environment) {
  // Any letter case, as the door types are taken.
  const std::string value = common::UpperCase(environment.Get("HGEARS_NAMES").value_or(""));
  if (value.empty() || value == "DOS") return DropFileNames::kDos;
  if (value == "LOWER") return DropFileNames::kLower;
  return DropFileNames::kUnknown;
}

std::optional<int> CallerSocket(Run& run) {
  // The COM ports the serial driver knows; no other port has a line behind it.
  const int port = run.host.portNumber;
  // Ports such as 0 or 5 end here, before a line name is formed or looked up.
  if (port < 1 || port > 4) return std::nullopt;
  return platform::InheritedSocket(platform::ComLineName(run.services.environment, port));
}

void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes,
                   platform::FileSystem::Access access) {
  // Directory and name are joined with nothing between them, so doorDirectory must already end in
  // its separator.
  const std::string& directory = run.invocation.doorDirectory;
  if (DropFileNamesOf(run.services.environment) == DropFileNames::kLower) {
    run.Files().WriteNewFile(directory + LowerCase(fileName), bytes, platform::FileSystem::Naming::kAsSpelled,
                             access);
    // Recorded after the write, so a write that stops the run leaves no entry.
    run.dropFilesWritten.push_back(directory + LowerCase(fileName));
  } else {
    run.Files().WriteNewFile(directory + std::string(fileName), bytes, platform::FileSystem::Naming::kReuseTwinAlone,
                             access);
    run.dropFilesWritten.push_back(directory + std::string(fileName));
  }
}

}  // namespace hgears
