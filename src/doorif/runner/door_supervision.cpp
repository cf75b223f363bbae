#include "doorif/runner/door_supervision.h"

#include "platform/host/descriptor_waits.h"

namespace hgears {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEscalation[] = {platform::kHangUpSignal, platform::kEndSignal, platform::kKillSignal};
// How often the carrier of a modem line and a group left behind by its
// leader are looked at.
constexpr std::chrono::milliseconds kLook{200};

class Escalation {
 public:
  Escalation(pid_t group, std::chrono::milliseconds step) : group_(group), step_(step) {}
  bool Begun() const { return next_ > 0; }
  std::optional<int> LastSignal() const { return last_; }
  // Sends the next signal when it is due; the next is due a step later.
  void Advance(Clock::time_point now) {
    if (next_ >= 3 || (Begun() && now < due_)) return;
    const int signal = kEscalation[next_++];
    if (platform::SignalProcessGroup(group_, signal)) last_ = signal;
    due_ = now + step_;
  }
  // SIGKILL sent a step ago: what is still there cannot be ended from here
  // (a process of another user that this one may not signal).
  bool GivenUp(Clock::time_point now) const { return next_ >= 3 && now >= due_; }
  std::optional<Clock::time_point> Due() const {
    if (!Begun() || next_ >= 3) return std::nullopt;
    return due_;
  }

 private:
  pid_t group_;
  std::chrono::milliseconds step_;
  int next_ = 0;
  Clock::time_point due_{};
  std::optional<int> last_;
};

int MillisecondsUntil(Clock::time_point when, Clock::time_point now) {
  if (when <= now) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

}  // namespace

DoorOutcome SuperviseDoor(platform::Child& door, platform::ConnectionWatch& watch, platform::StopSignals& stops,
                          const SupervisionTimes& times) {
  const pid_t group = door.Pid();
  DoorOutcome outcome;
  bool reason = false;
  Escalation escalation(group, times.step);
  const Clock::time_point started = Clock::now();
  const bool limited = times.timeLeft.has_value();
  const Clock::time_point deadline = started + times.timeLeft.value_or(std::chrono::milliseconds(0));
  std::optional<platform::ChildEnd> leaderEnd;
  bool lineWatched = watch.PollDescriptor() >= 0;

  auto endFor = [&](SessionEnding ending) {
    if (reason) return;
    reason = true;
    outcome.ended = ending;
  };

  for (;;) {
    Clock::time_point now = Clock::now();
    if (!leaderEnd) {
      leaderEnd = door.EndIfOver();
      // A door that ended on its own as the caller went (SIGPIPE on the
      // dead line, its read's end of input) ended by the hang-up.
      if (leaderEnd && !reason && lineWatched) {
        platform::DescriptorWait line{watch.PollDescriptor(), 0};
        const platform::WaitEnd looked = platform::WaitForDescriptor(line, std::chrono::milliseconds(0));
        const bool seen = looked == platform::WaitEnd::kReady || looked == platform::WaitEnd::kTimedOut;
        if (seen && watch.HungUp(line.found)) endFor(SessionEnding::kHangup);
      }
    }
    if (leaderEnd) {
      platform::ReapOrphans(-1);
      if (!platform::ProcessGroupAlive(group)) break;
      // The leader is gone, not all of its group: what is left is ended
      // too, whatever the session's ending.
      escalation.Advance(now);
    }
    if (reason) escalation.Advance(now);
    if (escalation.GivenUp(now)) break;

    int timeout = static_cast<int>(kLook.count());
    if (!leaderEnd && !reason && limited) timeout = std::min(timeout, MillisecondsUntil(deadline, now));
    if (auto due = escalation.Due()) timeout = std::min(timeout, MillisecondsUntil(*due, now));
    if (escalation.LastSignal() == platform::kKillSignal) {
      timeout = std::min(timeout, static_cast<int>(times.step.count()));
    }

    platform::DescriptorWait events[3] = {{leaderEnd ? -1 : door.EndDescriptor(), platform::kReadable},
                                          {stops.Descriptor(), platform::kReadable},
                                          {lineWatched ? watch.PollDescriptor() : -1, 0}};
    if (platform::WaitForDescriptors(events, std::chrono::milliseconds(timeout)) == platform::WaitEnd::kFailed) break;
    now = Clock::now();
    if ((events[1].found & platform::kReadable) != 0 && stops.Take()) endFor(SessionEnding::kStopped);
    if (lineWatched && watch.HungUp(events[2].found)) {
      lineWatched = false;  // a hang-up stays reported: it is not polled again
      // A front end that signals the runner as its caller goes (socat's
      // SIGTERM to its EXEC child, after it closed the line) stopped it
      // for the hang-up.
      if (reason && outcome.ended == SessionEnding::kStopped) outcome.ended = SessionEnding::kHangup;
      if (!leaderEnd) endFor(SessionEnding::kHangup);
    }
    if (!leaderEnd && limited && now >= deadline) endFor(SessionEnding::kTimeup);
  }
  outcome.end = leaderEnd.value_or(platform::ChildEnd{});
  outcome.group = group;
  outcome.groupLeft = platform::ProcessGroupAlive(group);
  outcome.lastSignal = escalation.LastSignal();
  // A door that died of a signal nobody here sent crashed.
  if (!reason && outcome.end.signal) outcome.ended = SessionEnding::kCrashed;
  return outcome;
}

}  // namespace hgears
