#include "doorif/caller/user_base.h"

#include <chrono>

#include "board/board_file_names.h"
#include "doorif/run.h"
#include "platform/host/dos_error.h"

namespace hgears {

namespace {

constexpr std::uint64_t kLockOffset = 0;
constexpr std::uint64_t kLockLength = kUserRecordSize;  // the first record
constexpr int kLockAttempts = 30;
constexpr std::chrono::milliseconds kClockPoll{50};
// A clock whose seconds never move (a frozen test clock) still gets its next
// attempt after about a second instead of a wait without end.
constexpr int kMaxPollsPerWait = 25;

// Sleeps until the clock's seconds differ from `lastSecond`; returns the new reading.
int WaitForNextSecond(platform::Clock& clock, int lastSecond) {
  for (int poll = 0; poll < kMaxPollsPerWait; ++poll) {
    clock.Sleep(kClockPoll);
    const int second = clock.Now().second;
    if (second != lastSecond) return second;
  }
  return lastSecond;
}

// USER.CTL for reading and writing, as the host opens its record files; a
// node whose user may only read it (the sysop's tools write it) opens it for
// reading, which is all a lookup does. Its lock is then a read lock, which
// keeps a writer's lock out all the same.
platform::File OpenRecords(Run& run, const std::string& path) {
  int error = 0;
  if (std::optional<platform::File> file = run.Files().TryOpen(path, platform::OpenMode::kReadWrite, &error)) {
    return std::move(*file);
  }
  if (error == platform::dos::kAccessDenied) return run.Files().Open(path, platform::OpenMode::kRead);
  return run.Files().Open(path, platform::OpenMode::kReadWrite);  // the runtime error of the open
}

}  // namespace

std::optional<UserBase> OpenUserBase(Run& run) {
  run.networkMode = !run.host.userBaseDirectory.empty() && run.settings.recognizeNetwork != 0;
  if (!run.networkMode) {
    const std::string& directory = run.host.hostDirectory;
    return UserBase{OpenRecords(run, directory + std::string(board::file_name::kUserBaseOpened)), directory, false};
  }

  // Deny-none sharing has no host counterpart; the region lock does the work.
  const std::string& directory = run.host.userBaseDirectory;
  UserBase base{OpenRecords(run, directory + std::string(board::file_name::kUserBaseOpened)), directory, false};
  platform::Clock& clock = run.Clock();
  int lastSecond = clock.Now().second;
  for (int attempt = 1; attempt <= kLockAttempts; ++attempt) {
    if (base.file.TryLock(kLockOffset, kLockLength) == 0) {
      base.locked = true;
      return base;
    }
    if (attempt < kLockAttempts) lastSecond = WaitForNextSecond(clock, lastSecond);
  }
  // The caller's name stands on the box line without a line end; the message,
  // the first of the two that end the run, goes below the status screen
  // instead of running on from the name.
  run.Console().StartLineBelowScreen();
  run.Console().MarkFatalMessage();
  run.Console().WriteLine("HGEARS: Unable to lock " + directory + "user.ctl!");
  return std::nullopt;
}

void CloseUserBase(Run& run, UserBase& base) {
  if (base.locked) {
    const int error = base.file.TryUnlock(kLockOffset, kLockLength);
    if (error != 0) {
      if (run.Console().WhereX() != 1) run.Console().WriteLine();
      run.Console().WriteLine("HGEARS: Error unlocking " + base.directory +
                              "USER.CTL - Doserror=" + std::to_string(error));
    }
    base.locked = false;
  }
  base.file.Close();
}

}  // namespace hgears
