#pragma once
// Who is calling: a telnet caller logs in with name and password against
// USER.CTL (or, where the board takes them, becomes a new caller); an
// rlogin caller from a trusted board is the name its handshake gives.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "node/caller_line.h"
#include "node/login_failures.h"
#include "node/node_settings.h"
#include "platform/host/file_system.h"

namespace hgnode {

struct Caller {
  std::string name;  // as the record holds it, upper case
  std::string firstName;
  std::string lastName;
  std::int64_t recordNumber = 0;
  int security = 0;
  char mark = 'N';
};

struct LoginContext {
  const platform::FileSystem& files;
  const NodeSettings& settings;
  std::string userBasePath;
  LoginFailures& failures;
  std::string address;
  int node = 0;
  // When the log-in is over, however busily the caller types.
  std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max();
};

// The caller's name as typed: blanks trimmed and single, letters upper
// case; empty when it is no name (nothing printable, or longer than a
// record's name).
std::string NormalName(const std::string& typed);
// The two words of a name: the first, and the rest (empty for a one-word name).
void SplitName(const std::string& name, std::string& first, std::string& last);
// Whether two passwords are the same, in a time that depends on neither
// (both taken at a record's width).
bool SamePassword(const std::string& typed, const std::string& stored);

// The telnet log-in, new callers included. nullopt: the call ends (what
// the caller was told and what the log says are done).
std::optional<Caller> LogInByTelnet(CallerLine& line, const LoginContext& context);
// The rlogin caller `name`, given by a trusted board: its record, made on
// the first visit where the board takes new callers.
std::optional<Caller> LogInByRlogin(CallerLine& line, const LoginContext& context, const std::string& name);

}  // namespace hgnode
