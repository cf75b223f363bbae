// A caller file of any content gives a call state without crashing, and its
// first line, read no further than it needs, is the one a line-by-line
// reading finds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "board/settings_record.h"
#include "doorif/caller/call_state_builder.h"
#include "doorif/run.h"
#include "platform/host/file_system.h"

namespace {

// The time is fixed and Sleep returns at once, so an input meets the same clock on every run and
// never waits.
class NoonClock : public platform::Clock {
 public:
  platform::DateTime Now() override { return {1991, 12, 21, 6, 12, 0, 0, 0}; }
  void Sleep(std::chrono::milliseconds) override {}
};

class NoKeyboard : public platform::Keyboard {
 public:
  void FlushTypeAhead() override {}
  std::optional<std::uint8_t> ReadKeyByte() override { return std::nullopt; }
};

// Made once per process, with the process id in the name so that fuzzers running side by side do
// not overwrite each other's file. Callers append a file name directly, hence the final slash.
const std::string& HostDirectory() {
  static const std::string directory = [] {
    std::string path = "/tmp/hgears-fuzz-caller-" + std::to_string(getpid());
    std::filesystem::create_directories(path);
    return path + "/";
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    // The inner block closes the stream, which flushes the bytes to disk before the file is read
    // back below.
    std::ofstream out(HostDirectory() + "GTUSER.BBS", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // These are built on the first input and reused; the Run is new each time, so one input's caller
  // fields do not reach the next.
  static auto environment = platform::Environment::Of({});
  static auto files = platform::FileSystem(platform::DriveMap{}, "/tmp");
  static auto local = platform::LocalConsole::ForTest();
  static NoonClock clock;
  static NoKeyboard keyboard;
  static platform::ExitHooks hooks;
  hgears::Run run({environment, clock, files, local->GetConsole(), keyboard, hooks});
  run.host.hostDirectory = HostDirectory();
  run.settings = hgears::DefaultSettings();
  hgears::BuildCallState(run);
  // A field of 30 characters passes and one of 31 traps.
  for (const auto& field : run.callerFields.field) {
    if (field.size() > 30) __builtin_trap();
  }
  if (run.call.callerMark.size() > 1) __builtin_trap();

  platform::File whole = files.Open(HostDirectory() + "GTUSER.BBS", platform::OpenMode::kRead);
  std::string line;
  platform::LineReader(whole, 255).Next(line);
  // A second open starts again at offset 0, since the reader above has moved the first handle on.
  // Both readings share the limit of 255, and the position is checked after the read: 255 passes,
  // 256 traps.
  platform::File first = files.Open(HostDirectory() + "GTUSER.BBS", platform::OpenMode::kRead);
  if (platform::ReadFirstLine(first, 255) != line || first.Position() > 255) __builtin_trap();
  return 0;
}
