/*
 * Decides from a shared text file of failure times whether an address may try to log in. A check
 * parses the file into a table and looks for a run of failures close enough together; a new
 * failure is added to the table, which is then pruned and written back. The lock file covers that
 * read, change and write, so that nodes failing at the same moment do not overwrite each other's
 * entries. Times within an address must ascend, as both the check and the pruning go by position.
 */
#include "node/login_failures.h"

#include <algorithm>
#include <optional>
#include <thread>

namespace hgnode {

namespace {

constexpr std::size_t kMaxAddresses = 4096;
constexpr std::size_t kAddressLength = 64;
// How long a node waits for another node's update of the file.
constexpr std::chrono::seconds kLockPatience{5};

}  // namespace

FailureTable ParseFailures(std::string_view text) {
  FailureTable table;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    // A last line without a newline makes find return npos, which min turns into the rest of the
    // text; the second min keeps remove_prefix from passing the end.
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank == 0 || blank > kAddressLength) continue;
    const std::string_view seconds = line.substr(blank + 1);
    // Eighteen digits always fit in 64 bits, so the stoll below cannot overflow; a sign or a
    // trailing carriage return drops the line.
    if (seconds.empty() || seconds.size() > 18 || seconds.find_first_not_of("0123456789") != std::string_view::npos) {
      continue;
    }
    const std::string_view address = line.substr(0, blank);
    if (address.find_first_not_of("0123456789abcdefABCDEF.:") != std::string_view::npos) continue;
    table[std::string(address)].push_back(std::stoll(std::string(seconds)));
  }
  for (auto& entry : table) std::sort(entry.second.begin(), entry.second.end());
  return table;
}

bool IsRefused(const FailureTable& table, const std::string& address, std::int64_t now, const FailureRule& rule) {
  const auto found = table.find(address);
  if (found == table.end() || rule.failuresAllowed <= 0) return false;
  const std::vector<std::int64_t>& times = found->second;
  const std::size_t span = static_cast<std::size_t>(rule.failuresAllowed);
  // Slides over each run of failuresAllowed times. With 5 allowed and both periods 600 seconds,
  // failures at 0, 100, 200, 300 and 400 span 400 seconds, so the address is refused until 1000.
  // With fewer than 5 times the loop never starts.
  for (std::size_t last = span - 1; last < times.size(); ++last) {
    const bool inWindow = times[last] - times[last + 1 - span] <= rule.window.count();
    if (inWindow && now < times[last] + rule.refusal.count()) return true;
  }
  return false;
}

std::string FailuresText(const FailureTable& table, std::int64_t now, const FailureRule& rule) {
  // A run reaches back at most one window before its last failure, and that one counts for the
  // refusal time. With 600 and 600, times over 1200 seconds old cannot matter.
  const std::int64_t oldest = now - rule.window.count() - rule.refusal.count();
  std::vector<std::pair<std::int64_t, const std::string*>> latest;
  for (const auto& [address, times] : table) {
    if (!times.empty() && times.back() >= oldest) latest.emplace_back(times.back(), &address);
  }
  std::sort(latest.begin(), latest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (latest.size() > kMaxAddresses) latest.resize(kMaxAddresses);
  // Twice the allowed number of times is kept, 10 for 5; max keeps this above zero when the rule
  // is switched off with 0.
  const std::size_t keep = static_cast<std::size_t>(std::max(rule.failuresAllowed, 1)) * 2;
  std::string text;
  for (const auto& [when, address] : latest) {
    const std::vector<std::int64_t>& times = table.at(*address);
    const std::size_t from = times.size() > keep ? times.size() - keep : 0;
    for (std::size_t i = from; i < times.size(); ++i) {
      if (times[i] >= oldest) text += *address + " " + std::to_string(times[i]) + "\n";
    }
  }
  return text;
}

LoginFailures::LoginFailures(const platform::FileSystem& files, std::string directory, FailureRule rule)
    : files_(files), statePath_(directory + "login-failures"), lockPath_(directory + "login-failures.lck"),
      rule_(rule) {}

namespace {

// The state file's lock, taken within kLockPatience; nullopt when another
// node keeps it longer (the count then goes on without this failure).
std::optional<platform::File> TakeLock(const platform::FileSystem& files, const std::string& path) {
  platform::File lock = files.Open(path, platform::OpenMode::kAppendOrCreate);
  const auto deadline = std::chrono::steady_clock::now() + kLockPatience;
  while (lock.TryLock(0, 1) != 0) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return lock;
}

FailureTable ReadTable(const platform::FileSystem& files, const std::string& path) {
  // A state file grown beyond what we ever write is someone else's: start afresh.
  const std::optional<std::uint64_t> size = files.SizeOf(path);
  if (!size || *size > 1024 * 1024) return {};
  return ParseFailures(files.ReadWholeFile(path));
}

}  // namespace

// Takes no lock and writes nothing, so calling while refused does not prolong the refusal.
bool LoginFailures::Refused(const std::string& address, std::int64_t now) {
  return IsRefused(ReadTable(files_, statePath_), address, now, rule_);
}

bool LoginFailures::Record(const std::string& address, std::int64_t now) {
  const std::optional<platform::File> lock = TakeLock(files_, lockPath_);
  FailureTable table = ReadTable(files_, statePath_);
  table[address].push_back(now);
  // Without the lock nothing is written, yet the answer below still counts this failure from the
  // table in memory.
  if (lock) files_.WriteNewFile(statePath_, FailuresText(table, now, rule_));
  return IsRefused(table, address, now, rule_);
}

}  // namespace hgnode
