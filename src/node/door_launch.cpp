#include "node/door_launch.h"

#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/child_process.h"
#include "platform/host/descriptor_transfers.h"
#include "platform/host/descriptor_waits.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/running_program.h"

namespace hgnode {

namespace {

constexpr int kDoorDescriptor = 3;
constexpr std::size_t kBlock = 4096;
// What the caller sent that the door has not taken yet, at most: past it
// the caller's bytes wait in the kernel (and a hang-up is seen once the door
// reads again).
constexpr std::size_t kHeldForDoor = 16 * kBlock;

bool IsComLineVariable(std::string_view entry) {
  constexpr std::string_view kCom = "HGEARS_COM";
  return entry.size() > kCom.size() + 1 && entry.substr(0, kCom.size()) == kCom && entry[kCom.size()] >= '1' &&
         entry[kCom.size()] <= '4' && entry[kCom.size() + 1] == '=';
}

// This process's environment with GTPATH the node's host directory (in its
// place when it is set) and the caller's line the only COM line, at
// descriptor 3.
std::vector<std::string> RunEnvironment(const std::string& hostDirectory, int comPort) {
  const std::string gtpath = "GTPATH=" + hostDirectory;
  std::vector<std::string> environment;
  bool placed = false;
  for (std::string& entry : platform::ProcessEnvironment()) {
    if (IsComLineVariable(entry)) continue;
    if (!placed && entry.rfind("GTPATH=", 0) == 0) {
      entry = gtpath;
      placed = true;
    }
    environment.push_back(std::move(entry));
  }
  if (!placed) environment.push_back(gtpath);
  environment.push_back("HGEARS_COM" + std::to_string(comPort) + "=fd:" + std::to_string(kDoorDescriptor));
  return environment;
}

std::optional<platform::Child> StartRun(const std::string& hgears, const DoorSetting& door,
                                        const std::string& hostDirectory, int comPort, int lineFd) {
  platform::ExecSpec spec;
  spec.program = hgears;
  spec.argv = {hgears, door.type, door.directory, "--door", std::to_string(door.number), "--"};
  spec.argv.insert(spec.argv.end(), door.command.begin(), door.command.end());
  spec.environment = RunEnvironment(hostDirectory, comPort);
  spec.descriptors = {{lineFd, kDoorDescriptor},
                      {platform::ExecSpec::kNullDevice, platform::kStandardInput},
                      // hgears's console lines are the sysop's, never the caller's.
                      {platform::kStandardError, platform::kStandardOutput}};
  spec.closeFrom = kDoorDescriptor + 1;
  int error = 0;
  return platform::Child::Exec(spec, &error);
}

// The run's exit code, 128 + N for a run that signal N ended.
int ExitCodeOf(const platform::ChildEnd& end) {
  if (end.status) return *end.status;
  if (end.signal) return 128 + *end.signal;
  return 0;  // no end was had (the wait failed)
}

// Passes bytes both ways until the run ends; returns how it ended. `pair`
// is closed on the way as soon as the caller is gone.
platform::ChildEnd Relay(CallerLine& line, platform::Child& run, platform::host::Descriptor& pair, bool& callerGone) {
  // What the caller typed ahead at the menu goes to the door first, in its
  // order, before anything read from now on.
  std::string toDoor = line.TakeBuffered();
  std::string toCaller;
  bool stopSent = false;
  TelnetCodec* telnet = line.Telnet();
  const auto fromCaller = [&](std::string_view bytes) {
    if (telnet == nullptr) return toDoor.append(bytes), void();
    telnet->Receive(bytes, toDoor);
    toCaller += telnet->TakeOutput();
  };
  const auto fromDoor = [&](std::string_view bytes) {
    if (telnet == nullptr) return toCaller.append(bytes), void();
    telnet->Send(bytes);
    toCaller += telnet->TakeOutput();
  };
  std::optional<platform::ChildEnd> end;
  for (;;) {
    end = run.EndIfOver();
    if (end) break;
    if (StopRequested() && !stopSent) {
      run.Signal(platform::kEndSignal);
      stopSent = true;
    }
    // A side is polled only for what can move now, so that a hang-up seen
    // while the other side is slow never makes the loop spin.
    const int caller = callerGone ? -1 : line.In();
    const short pairEvents =
        static_cast<short>((toCaller.empty() ? platform::kReadable : 0) | (toDoor.empty() ? 0 : platform::kWritable));
    platform::DescriptorWait waits[] = {
        {run.EndDescriptor(), platform::kReadable},
        {toDoor.size() < kHeldForDoor ? caller : -1, platform::kReadable},
        {callerGone || toCaller.empty() ? -1 : line.Out(), platform::kWritable},
        {pair && pairEvents != 0 ? pair.Get() : -1, pairEvents}};
    if (platform::WaitForDescriptors(waits, std::chrono::milliseconds(200)) == platform::WaitEnd::kFailed) break;
    char block[kBlock];
    if (waits[1].found != 0) {
      const platform::Transfer got = platform::ReadSome(caller, block);
      if (got.Moved()) {
        fromCaller(std::string_view(block, got.count));
      } else if (!got.Retry()) {
        callerGone = true;
        // The hang-up, as the runner sees it on its line.
        pair.Close();
      }
    }
    if (waits[2].found != 0 && !toCaller.empty()) {
      const platform::Transfer sent = platform::WriteSome(line.Out(), std::string_view(toCaller).substr(0, 512));
      if (sent.Moved() && sent.count > 0) {
        toCaller.erase(0, sent.count);
      } else if (!sent.Retry()) {
        callerGone = true;
        toCaller.clear();
        pair.Close();
      }
    }
    if (pair && (waits[3].found & platform::kWritable) != 0 && !toDoor.empty()) {
      const platform::Transfer sent = platform::SendWithoutWaiting(pair.Get(), toDoor);
      if (sent.Moved()) toDoor.erase(0, sent.count);
    }
    if (pair && (waits[3].found & (platform::kReadable | platform::kHungUp | platform::kFailed)) != 0 &&
        toCaller.empty()) {
      const platform::Transfer got = platform::ReceiveWithoutWaiting(pair.Get(), block);
      if (got.Moved()) {
        fromDoor(std::string_view(block, got.count));
      } else if (!got.Retry()) {
        pair.Close();
      }
    }
    if (callerGone) toDoor.clear();
  }
  pair.Close();
  if (!end) end = run.Wait();
  // What the door sent last still goes to the caller.
  if (!callerGone && !toCaller.empty()) platform::WriteSome(line.Out(), toCaller);
  return *end;
}

platform::ChildEnd WaitForRun(platform::Child& run) {
  bool stopSent = false;
  std::optional<platform::ChildEnd> end;
  while (!(end = run.EndIfOver())) {
    if (StopRequested() && !stopSent) {
      run.Signal(platform::kEndSignal);
      stopSent = true;
    }
    platform::DescriptorWait wait{run.EndDescriptor(), platform::kReadable};
    platform::WaitForDescriptor(wait, std::chrono::milliseconds(200));
  }
  return *end;
}

}  // namespace

std::string HgearsProgram(const NodeSettings& settings) {
  if (!settings.hgears.empty()) return settings.hgears;
  if (const std::optional<std::string> self = platform::OwnProgramPath()) {
    const std::string beside = self->substr(0, self->rfind('/') + 1) + "hgears";
    if (platform::MayExecute(beside)) return beside;
  }
  return "hgears";
}

DoorOutcome RunDoor(CallerLine& line, const std::string& hgears, const DoorSetting& door,
                    const std::string& nodeHostDirectory, int comPort, bool connectionIsSocket) {
  DoorOutcome outcome;
  const bool direct = connectionIsSocket && (line.Telnet() == nullptr || door.type == "DOOR32");
  std::optional<platform::DescriptorPair> pair;
  if (!direct && !(pair = platform::OpenSocketPair())) {
    outcome.exitCode = 1;
    return outcome;
  }
  std::optional<platform::Child> run =
      StartRun(hgears, door, nodeHostDirectory, comPort, direct ? line.In() : pair->theirs.Get());
  if (pair) pair->theirs.Close();
  if (!run) {
    outcome.exitCode = 1;
    return outcome;
  }
  // A door on the caller's socket itself reads only what is still in the
  // kernel: the keys the caller typed ahead at the menu, already read into
  // the line, cannot be put back on the socket and are lost (dropped here,
  // so that they do not act on the menu after the door instead).
  if (direct) line.TakeBuffered();
  const platform::ChildEnd end = direct ? WaitForRun(*run) : Relay(line, *run, pair->ours, outcome.callerGone);
  outcome.exitCode = ExitCodeOf(end);
  return outcome;
}

}  // namespace hgnode
