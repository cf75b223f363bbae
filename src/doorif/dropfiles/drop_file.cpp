#include "doorif/dropfiles/drop_file.h"

#include "common/text_rules.h"
#include "doorif/run.h"
#include "platform/environment.h"

namespace hgears {

namespace {

constexpr int kLightRed = 12;
constexpr int kLightGrey = 7;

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

void WarnOfUnknownDropFileNames(Run& run) {
  if (DropFileNamesOf(run.services.environment) != DropFileNames::kUnknown) return;
  // Below the status box and the banner's lines, above the row the door
  // starts on.
  auto& console = run.Console();
  console.GotoXY(1, 23);
  console.TextColor(kLightRed);
  console.WriteLine("HGEARS_NAMES is neither lower nor dos; the drop files keep their DOS names.");
  console.TextColor(kLightGrey);
}

void WriteDropFile(Run& run, std::string_view fileName, std::string_view bytes) {
  const std::string& directory = run.invocation.doorDirectory;
  if (DropFileNamesOf(run.services.environment) == DropFileNames::kLower) {
    run.Files().WriteNewFile(directory + LowerCase(fileName), bytes, platform::FileSystem::Naming::kAsSpelled);
    run.dropFilesWritten.push_back(directory + LowerCase(fileName));
  } else {
    run.Files().WriteNewFile(directory + std::string(fileName), bytes, platform::FileSystem::Naming::kReuseTwinAlone);
    run.dropFilesWritten.push_back(directory + std::string(fileName));
  }
}

}  // namespace hgears
