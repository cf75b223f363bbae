/*
 * Takes a caller through one call, leaving early with a message or a log line where a step
 * refuses. An rlogin call first has its handshake read and its address looked up in the settings;
 * both protocols then share the failure check, the claim of a node and the making of its
 * directory. The log-in yields the caller, from whom the call's context is built for the menu or a
 * single door. The context refers to locals of RunCall, so these must outlive the menu and the
 * door.
 */
#include "node/node_call.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "common/text_rules.h"
#include "node/caller_login.h"
#include "node/door_menu.h"
#include "node/login_failures.h"
#include "node/node_host.h"
#include "node/rlogin_handshake.h"
#include "node/slot_lock.h"
#include "node/sysop_log.h"
#include "node/user_base_place.h"
#include "platform/host/directory_making.h"
#include "platform/host/local_time.h"

namespace hgnode {

namespace {

constexpr std::chrono::seconds kHandshakeWait{30};

int MinuteOfDayNow() {
  const platform::DateTime local = platform::LocalTimeOf(std::time(nullptr));
  return local.hour * 60 + local.minute;
}

// The handshake's fields, or nullopt when it broke or did not come.
std::optional<RloginHello> ReadHandshake(CallerLine& line) {
  RloginHandshake handshake;
  std::string rest;
  // One deadline covers the whole handshake, so bytes that trickle in do not extend it. The steady
  // clock keeps it fixed when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + kHandshakeWait;
  while (handshake.Current() == RloginHandshake::State::kMore) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    char key = 0;
    if (left.count() <= 0 || line.ReadKey(left, key) != CallerLine::Got::kKey) return std::nullopt;
    // ReadKey folds line ends; the handshake has none but in its fields, which
    // a name never holds.
    handshake.Feed(std::string_view(&key, 1), rest);
  }
  if (handshake.Current() != RloginHandshake::State::kDone) return std::nullopt;
  // Bytes left over from the handshake go back to the line, to be read as the caller's first keys.
  line.Prepend(rest);
  return handshake.Hello();
}

// Compares the address as text, exactly as the settings spell it; with an empty list no rlogin
// call gets past this.
bool Trusted(const NodeSettings& settings, const std::string& address) {
  return std::find(settings.trustedBoards.begin(), settings.trustedBoards.end(), address) !=
         settings.trustedBoards.end();
}

// The door an rlogin terminal type names: a door's name in the settings, or
// "door" and its number.
const DoorSetting* NamedDoor(const NodeSettings& settings, const std::string& terminalType) {
  const std::string wanted = common::UpperCase(terminalType);
  for (const DoorSetting& door : settings.doors) {
    // ReadDoor stores names in upper case, so the wanted name is raised to match. The test for an
    // empty name keeps an empty terminal type from picking a nameless door. "door7" finds number 7
    // but "door07" does not; the first match in the settings' order wins.
    if ((!door.name.empty() && door.name == wanted) || wanted == "DOOR" + std::to_string(door.number)) return &door;
  }
  return nullptr;
}

}  // namespace

int RunCall(const platform::FileSystem& files, const NodeSettings& settings, const Connection& connection,
            Protocol protocol) {
  CallerLine line(connection.in, connection.out, protocol);
  const std::string& address = connection.address;
  std::optional<RloginHello> hello;
  if (protocol == Protocol::kRlogin) {
    hello = ReadHandshake(line);
    if (!hello) {
      LogEvent(0, address, "refused: no rlogin handshake");
      return 0;
    }
    // The handshake's answer, one NUL, comes before anything else we send.
    line.Write(std::string_view("\0", 1));
    if (!Trusted(settings, address)) {
      line.Write("This door server takes rlogin calls from its trusted boards only; goodbye.\n");
      LogEvent(0, address, "refused: rlogin from an address that is no trusted board");
      return 0;
    }
  } else {
    line.Start();
  }

  const FailureRule rule{settings.failuresAllowed, settings.failureWindow, settings.refusalTime};
  LoginFailures failures(files, settings.nodeDirectory, rule);
  // Asked before a node is claimed, so a refused address does not take one from other callers. It
  // holds for rlogin calls too.
  if (failures.Refused(address, static_cast<std::int64_t>(std::time(nullptr)))) {
    line.Write("Too many failed log-ins from your address; please call again later.\n");
    LogEvent(0, address, "refused: too many failed log-ins from this address");
    return 0;
  }
  // The node directory of a new board is made at its first call.
  if (const int error = platform::MakeDirectoryIfMissing(settings.nodeDirectory, 0770); error != 0) {
    // Logged under node 0, as no node is claimed yet. The call is not ended here.
    LogEvent(0, address, "cannot make the node directory " + settings.nodeDirectory + ": " + std::strerror(error));
  }
  // The slot stays in this local until RunCall returns, since the node's directory, the log-in and
  // the doors go by its number.
  std::optional<HeldSlot> node = ClaimSlot(files, settings.nodeDirectory + "nodes.lck", settings.nodes);
  if (!node) {
    line.Write("All " + std::to_string(settings.nodes) + " nodes are busy; please call again later.\n");
    LogEvent(0, address, "refused: all nodes busy");
    return 0;
  }
  const int number = node->Number();
  NodeHost host;
  try {
    host = PrepareNodeHost(files, settings.board, settings.nodeDirectory, number);
  } catch (const std::runtime_error& failure) {
    line.Write("This node is out of order; please call again later.\n");
    LogEvent(number, address, std::string("node out of order: ") + failure.what());
    // The one path on which RunCall returns 1: the board failed, not the caller.
    return 1;
  }

  line.Write("\nHatchgear node " + std::to_string(number) + ".\n");
  // The log-in as a whole takes five of the longest pauses at the most.
  LoginContext context{files, settings, UserBaseOf(files, settings.board), failures, address, number,
                       std::chrono::steady_clock::now() + 5 * settings.loginWait};
  // The rlogin_name setting picks which of the handshake's two user names is logged in; the
  // server's is the default.
  const std::optional<Caller> caller =
      hello ? LogInByRlogin(line, context, settings.rloginName == RloginName::kServerUser ? hello->serverUser
                                                                                           : hello->clientUser)
            : LogInByTelnet(line, context);
  // A log-in that did not succeed still counts as a call that ran its course.
  if (!caller) return 0;
  LogEvent(number, address, "log-in " + caller->name + " (security level " + std::to_string(caller->security) + ")");

  // The values follow the order of CallContext's fields. The start is taken here, after the
  // log-in, so time spent on names and passwords is not in the logged minutes. The true for ansi
  // and the speed are defaults that the terminal may change below.
  CallContext call{files,
                   settings,
                   *caller,
                   host,
                   address,
                   number,
                   connection.socket,
                   true,
                   settings.callerSpeed,
                   std::chrono::steady_clock::now(),
                   MinuteOfDayNow(),
                   settings.MinutesFor(caller->security)};
  if (hello) {
    // At most six digits, so stoi cannot overflow. "19200" is used; "999999" parses but lies above
    // 65535, and an empty or non-numeric field gives nothing, so in both cases the settings' speed
    // stays.
    const std::optional<std::int32_t> speed =
        hello->speed.size() <= 6 && !hello->speed.empty() && hello->speed.find_first_not_of("0123456789") == std::string::npos
            ? std::optional<std::int32_t>(std::stoi(hello->speed))
            : std::nullopt;
    if (speed && *speed >= 300 && *speed <= 65535) call.speed = *speed;
    // Only the type DUMB, in any case of letters, turns ANSI off; an empty type leaves it on.
    call.ansi = common::UpperCase(hello->terminalType) != "DUMB";
  } else if (line.Telnet() != nullptr) {
    call.ansi = common::UpperCase(line.Telnet()->TerminalType()) != "DUMB";
  }
  line.Write("Welcome, " + caller->name + ".\n");

  const DoorSetting* named = hello ? NamedDoor(settings, hello->terminalType) : nullptr;
  if (named != nullptr) {
    // The call ends after this one door, whatever its result; the menu is not offered.
    EnterDoor(line, call, named->number);
  } else {
    RunMenu(line, call);
  }
  // The cast drops the fraction: 119 seconds are logged as 1 minute.
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - call.callStart);
  LogEvent(number, address, "log-out " + caller->name + " after " + std::to_string(minutes.count()) + " minutes" +
                                (line.Gone() ? " (hung up)" : ""));
  return 0;
}

}  // namespace hgnode
