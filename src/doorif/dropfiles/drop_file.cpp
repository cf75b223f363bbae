#include "doorif/dropfiles/drop_file.h"

#include "common/text_rules.h"
#include "doorif/run.h"
#include "platform/environment.h"

namespace hgears {

namespace {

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

void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes) {
  const std::string& directory = run.invocation.doorDirectory;
  if (DropFileNamesOf(run.services.environment) == DropFileNames::kLower) {
    run.Files().WriteNewFile(directory + LowerCase(fileName), bytes, platform::FileSystem::Naming::kAsSpelled);
  } else {
    run.Files().WriteNewFile(directory + std::string(fileName), bytes, platform::FileSystem::Naming::kReuseTwinAlone);
  }
}

}  // namespace hgears
