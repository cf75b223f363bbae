/*
 * Shows the caller the doors and runs the chosen one until the caller leaves, hangs up, idles or
 * runs out of time. RunMenu reads a number and hands it to EnterDoor, which checks it, writes the
 * caller file, runs the door and says whether the caller is still there. The list is read anew for
 * each menu and each entry, and every time limit counts from the call's start, so minutes spent in
 * a door are gone from the menu too.
 */
#include "node/door_menu.h"

#include <cstdio>
#include <ctime>

#include "board/board_file_names.h"
#include "common/text_rules.h"
#include "logrep/door_list.h"
#include "node/caller_file_line.h"
#include "node/door_launch.h"
#include "node/slot_lock.h"
#include "node/sysop_log.h"
#include "platform/host/local_time.h"

namespace hgnode {

namespace {

// Longer input is cut, "12345" to "1234", which also keeps the number within an int.
constexpr std::size_t kMenuKeyLength = 4;

int MinuteOfDay() {
  const platform::DateTime local = platform::LocalTimeOf(std::time(nullptr));
  return local.hour * 60 + local.minute;
}

// The door list's lines, as hgearlog counts them.
std::vector<std::string> DoorListNames(const platform::FileSystem& files, const std::string& board) {
  // A name's place is its door number, so no line may be skipped, not even an empty one. Without a
  // list file there are no names and the menu shows no doors.
  std::vector<std::string> names;
  std::optional<platform::File> list = files.OpenIfExists(board + std::string(board::file_name::kDoorList));
  if (!list) return names;
  platform::LineReader reader(*list);
  std::string line;
  while (names.size() < 999 && reader.Next(line)) names.push_back(hgearlog::DoorNameOf(line));
  return names;
}

// Goes into the host directory that RunDoor also gets, so it has to be written before the door
// starts. The minutes left are those of this moment, not those the menu showed.
void WriteCallerFile(const CallContext& call) {
  CallerFileValues values;
  values.mark = call.caller.mark;
  values.firstName = call.caller.firstName;
  values.lastName = call.caller.lastName;
  values.speed = call.speed;
  values.ansi = call.ansi;
  values.minutesLeft = MinutesLeft(call);
  values.logonMinute = call.logonMinute;
  values.nowMinute = MinuteOfDay();
  call.files.WriteNewFile(call.host.directory + std::string(board::file_name::kCallerFile), CallerFileText(values));
}

// Codes above 128 are 128 plus the signal: 137 reads as signal 9.
std::string Describe(int exitCode) {
  switch (exitCode) {
    case 0: return "the door exited";
    case 120: return "the caller's time ran out";
    case 121: return "the caller hung up";
    case 122: return "the board stopped it";
    case 123: return "the door was not started (its line or command is wrong)";
    case 127: return "the door's program cannot be run";
    default:
      return exitCode > 128 ? "the door was killed by signal " + std::to_string(exitCode - 128)
                            : "exit code " + std::to_string(exitCode);
  }
}

}  // namespace

// Numbers are list positions from 1 and keep their gaps: with three names and only doors 1 and 3
// in the settings, the menu shows 1 and 3.
std::vector<MenuDoor> MenuDoors(const platform::FileSystem& files, const NodeSettings& settings) {
  const std::vector<std::string> names = DoorListNames(files, settings.board);
  std::vector<MenuDoor> doors;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    if (settings.Door(number) != nullptr) doors.push_back({number, common::BlankControls(names[i])});
  }
  return doors;
}

// Used time is rounded down, so the rest is rounded up: 59 and a half minutes into a 60-minute
// call, 1 is left. It reaches 0 just when the call's end does, and goes below 0 later. The steady
// clock keeps changes of the system time out of it.
int MinutesLeft(const CallContext& call) {
  const auto used = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - call.callStart);
  return call.minutesPerCall - static_cast<int>(used.count());
}

// The cheap checks come first and the place on the door is claimed last, so a caller refused for
// another reason never occupies one.
DoorResult EnterDoor(CallerLine& line, const CallContext& call, int number) {
  const DoorSetting* door = call.settings.Door(number);
  bool listed = false;
  for (const MenuDoor& menuDoor : MenuDoors(call.files, call.settings)) listed = listed || menuDoor.number == number;
  // A door must be both in the settings and in the list, as in the menu, so a number that was not
  // shown cannot be entered by guessing.
  if (door == nullptr || !listed) {
    line.Write("There is no door " + std::to_string(number) + ".\n");
    return DoorResult::kRefused;
  }
  if (call.caller.security < door->minSecurity) {
    line.Write("Door " + std::to_string(number) + " needs security level " + std::to_string(door->minSecurity) +
               "; yours is " + std::to_string(call.caller.security) + ".\n");
    LogEvent(call.node, call.address, "refused door " + std::to_string(number) + " to " + call.caller.name +
                                          ": security level " + std::to_string(call.caller.security));
    return DoorResult::kRefused;
  }
  // Declared outside the block so that the place is held until the door has ended. A maxNodes of 0
  // means no limit and claims nothing.
  std::optional<HeldSlot> place;
  if (door->maxNodes > 0) {
    place = ClaimSlot(call.files, call.settings.nodeDirectory + "door-" + std::to_string(number) + ".lck",
                      door->maxNodes);
    if (!place) {
      line.Write("Door " + std::to_string(number) + " is in use on " +
                 (door->maxNodes == 1 ? std::string("another node") : std::to_string(door->maxNodes) + " nodes") +
                 " already; try again later.\n");
      LogEvent(call.node, call.address, "refused door " + std::to_string(number) + " to " + call.caller.name +
                                            ": in use on all its nodes");
      return DoorResult::kRefused;
    }
  }
  WriteCallerFile(call);
  LogEvent(call.node, call.address, "door " + std::to_string(number) + " start for " + call.caller.name);
  const DoorOutcome outcome = RunDoor(line, HgearsProgram(call.settings), *door, call.host.directory,
                                      call.host.comPort, call.connectionIsSocket);
  LogEvent(call.node, call.address, "door " + std::to_string(number) + " end for " + call.caller.name + ": " +
                                        Describe(outcome.exitCode) + " (exit code " + std::to_string(outcome.exitCode) +
                                        ")");
  // A door on the caller's own socket leaves callerGone false, because nothing is relayed there;
  // exit code 121 is then the only sign of a hang-up.
  if (outcome.callerGone || outcome.exitCode == 121) return DoorResult::kCallerGone;
  return DoorResult::kRan;
}

void RunMenu(CallerLine& line, const CallContext& call) {
  for (;;) {
    const int left = MinutesLeft(call);
    if (left <= 0) {
      line.Write("\nYour time for this call is used up; goodbye.\n");
      return;
    }
    std::string menu = "\nDoors:\n";
    for (const MenuDoor& door : MenuDoors(call.files, call.settings)) {
      char row[64];
      std::snprintf(row, sizeof row, "  %3d  %s\n", door.number, door.name.c_str());
      menu += row;
    }
    menu += "\nYou have " + std::to_string(left) + " minute" + (left == 1 ? "" : "s") +
            " left. A door's number, or G for goodbye: ";
    if (!line.Write(menu)) return;
    std::string typed;
    const auto callEnd = call.callStart + std::chrono::minutes(call.minutesPerCall);
    const CallerLine::Got got =
        line.ReadLine(typed, kMenuKeyLength, CallerLine::Echo::kShown, call.settings.menuIdle, callEnd);
    // ReadLine gives kTimeout for an idle caller and for the call's end alike; the clock tells
    // them apart, so this test has to come before the idle one.
    if (got == CallerLine::Got::kTimeout && std::chrono::steady_clock::now() >= callEnd) {
      line.Write("\nYour time for this call is used up; goodbye.\n");
      return;
    }
    if (got == CallerLine::Got::kTimeout) {
      line.Write("\nNo key for a long while; goodbye.\n");
      LogEvent(call.node, call.address, "idle at the menu: " + call.caller.name + " disconnected");
      return;
    }
    if (got == CallerLine::Got::kGone) return;
    const std::string key = common::UpperCase(typed);
    if (key == "G") {
      line.Write("Goodbye!\n");
      return;
    }
    // Enter alone shows the menu again with the minutes brought up to date.
    if (key.empty()) continue;
    if (key.find_first_not_of("0123456789") != std::string::npos) {
      line.Write("Type a door's number, or G.\n");
      continue;
    }
    // std::stoi cannot throw here: the key is one to four digits. A refused door or one that ran
    // leads back to the menu, unless the line was lost meanwhile.
    if (EnterDoor(line, call, std::stoi(key)) == DoorResult::kCallerGone || line.Gone()) return;
  }
}

}  // namespace hgnode
