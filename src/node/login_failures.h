#pragma once
// Failed log-ins per address, shared by the processes of all nodes: a small
// state file in the node directory, "ADDRESS SECONDS" a line, read and
// replaced whole under the lock of a file beside it. An address with
// `failuresAllowed` failures within the window is refused for the refusal
// time after the last of them.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/file_system.h"

namespace hgnode {

struct FailureRule {
  int failuresAllowed = 5;
  std::chrono::seconds window{600};
  std::chrono::seconds refusal{600};
};

// The failures of each address, times in seconds since the epoch.
using FailureTable = std::map<std::string, std::vector<std::int64_t>>;

// The table of a state file's text; lines that are not "ADDRESS SECONDS"
// are dropped.
FailureTable ParseFailures(std::string_view text);
// The text of a table, with what no longer counts at `now` left out and at
// most a bounded number of addresses (the latest) and of times each.
std::string FailuresText(const FailureTable& table, std::int64_t now, const FailureRule& rule);
// Whether the address is refused at `now`.
bool IsRefused(const FailureTable& table, const std::string& address, std::int64_t now, const FailureRule& rule);

class LoginFailures {
 public:
  LoginFailures(const platform::FileSystem& files, std::string directory, FailureRule rule);
  bool Refused(const std::string& address, std::int64_t now);
  // Counts a failure; whether the address is refused from now on.
  bool Record(const std::string& address, std::int64_t now);

 private:
  const platform::FileSystem& files_;
  std::string statePath_;
  std::string lockPath_;
  FailureRule rule_;
};

}  // namespace hgnode
