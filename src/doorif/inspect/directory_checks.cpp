/*
 * Works out what a directory listing says about one of its files. The constructor groups the
 * entries by upper-cased name in one pass and keeps the newest regular drop file. A query then
 * compares one file with its group and with that newest file. The index holds pointers into the
 * caller's vector, so the vector must not change while the index is in use.
 */
#include "doorif/inspect/directory_checks.h"

#include "common/text_rules.h"
#include "doorif/inspect/file_decoder.h"
#include "doorif/inspect/shown_text.h"

namespace hgears::inspect {

namespace {

bool IsRegular(const platform::DirectoryEntry& entry) {
  return entry.info.kind == platform::PathInfo::Kind::kRegular;
}

}  // namespace

std::string Roughly(std::int64_t nanoseconds) {
  const std::int64_t seconds = nanoseconds / 1'000'000'000;
  // In the largest unit that gives at least two, to the nearest.
  auto count = [seconds](std::int64_t unit, const char* name) {
    // Half a unit is added before dividing, to round to the nearest: 150 seconds give (150 + 30) /
    // 60 = "3 minutes".
    const std::int64_t n = (seconds + unit / 2) / unit;
    return std::to_string(n) + " " + name + (n == 1 ? "" : "s");
  };
  if (seconds < 120) return count(1, "second");
  if (seconds < 2 * 3600) return count(60, "minute");
  if (seconds < 2 * 86400) return count(3600, "hour");
  return count(86400, "day");
}

DirectoryIndex::DirectoryIndex(const std::vector<platform::DirectoryEntry>& entries) {
  byName_.reserve(entries.size());
  for (const platform::DirectoryEntry& entry : entries) {
    byName_[common::UpperCase(entry.name)].push_back(&entry);
    if (!IsRegular(entry) || !IsDropFileName(entry.name)) continue;
    // The strict comparison keeps the first listed of several files with the same time.
    if (newestDropFile_ == nullptr || entry.info.modifiedNs > newestDropFile_->info.modifiedNs)
      newestDropFile_ = &entry;
  }
}

std::vector<Finding> DirectoryIndex::FindingsFor(std::string_view name) const {
  std::vector<Finding> findings;
  const auto twins = byName_.find(common::UpperCase(name));
  if (twins == byName_.end()) return findings;
  const platform::DirectoryEntry* self = nullptr;
  for (const platform::DirectoryEntry* entry : twins->second) {
    // Only the exact spelling is the file itself. Without one, the whole group is reported and the
    // age check below is skipped.
    if (entry->name == name) {
      self = entry;
    } else {
      findings.push_back("\"" + HostText(entry->name) +
                         "\" is here too: the same name in other letters, and a door may read either");
    }
  }
  if (self == nullptr || !IsRegular(*self) || !IsDropFileName(name)) return findings;
  const platform::DirectoryEntry* newest = newestDropFile_;
  // The newest file differs from itself by 0, so it gets no finding here.
  if (newest != nullptr && newest->info.modifiedNs - self->info.modifiedNs > kOneDoorStartNs) {
    findings.push_back("is " + Roughly(newest->info.modifiedNs - self->info.modifiedNs) + " older than " + "\"" +
                       HostText(newest->name) + "\" here: an earlier door start left it, and a door may read it first");
  }
  return findings;
}

std::vector<Finding> DirectoryFindings(std::string_view name,
                                       const std::vector<platform::DirectoryEntry>& entries) {
  return DirectoryIndex(entries).FindingsFor(name);
}

}  // namespace hgears::inspect
