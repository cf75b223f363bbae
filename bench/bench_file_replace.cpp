// What replacing files whole costs a door start: the files a GAP door start
// replaces (DOOR.SYS, hgears.ndx, hgeardor.tim) written in place, as before,
// then through a new file renamed over the old with and without the sync of
// its bytes before the rename, and as the file system writes them now.
//
//   bench_file_replace [directory] [door starts]
//
// The directory (default, or an empty name: a new one under /tmp, removed
// afterwards; a named one keeps all but the benchmark's files) should lie
// on the file system of the board's host and door directories: the sync is
// what the disk makes of it, free on tmpfs, a few milliseconds on a disk.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/file_system.h"

namespace {

struct Piece {
  const char* name;
  std::string bytes;
};

const std::vector<Piece>& DoorStartFiles() {
  static const std::vector<Piece> files = {
      {"DOOR.SYS", std::string(220, 'x')}, {"hgears.ndx", std::string(4, '\0')}, {"hgeardor.tim", "14\r\n5\r\n"}};
  return files;
}

void Check(bool ok, const std::string& what) {
  if (!ok) {
    std::perror(what.c_str());
    std::exit(2);
  }
}

void WriteAll(int fd, const std::string& bytes, const std::string& path) {
  Check(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()), path);
}

void InPlace(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  Check(fd >= 0, path);
  WriteAll(fd, bytes, path);
  Check(::close(fd) == 0, path);
}

void Renamed(const std::string& path, const std::string& bytes, bool sync) {
  const std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  Check(fd >= 0, temporary);
  WriteAll(fd, bytes, temporary);
  if (sync) Check(::fsync(fd) == 0, temporary);
  Check(::close(fd) == 0, temporary);
  Check(::rename(temporary.c_str(), path.c_str()) == 0, path);
}

// Milliseconds per door start.
double PerDoorStart(const std::string& directory, int starts,
                    const std::function<void(const std::string&, const std::string&)>& write) {
  const auto begin = std::chrono::steady_clock::now();
  for (int n = 0; n < starts; ++n) {
    for (const Piece& piece : DoorStartFiles()) write(directory + "/" + piece.name, piece.bytes);
  }
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - begin;
  return spent.count() / starts;
}

}  // namespace

int main(int argc, char** argv) {
  // A directory of the sysop's choice (a network share, say) is where the
  // files are written; none, or an empty name, is a temporary directory of
  // the benchmark's own, never the root.
  std::string directory;
  const bool own = argc < 2 || argv[1][0] == '\0';
  if (own) {
    char pattern[] = "/tmp/hgears-bench-XXXXXX";
    Check(::mkdtemp(pattern) != nullptr, "mkdtemp");
    directory = pattern;
  } else {
    directory = argv[1];
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
      std::fprintf(stderr, "bench_file_replace: %s is not a directory\n", directory.c_str());
      return 2;
    }
  }
  const int starts = argc > 2 ? std::atoi(argv[2]) : 200;
  const platform::FileSystem files(platform::DriveMap{}, directory);

  std::printf("%d door starts of %zu files each in %s\n", starts, DoorStartFiles().size(), directory.c_str());
  const double inPlace = PerDoorStart(directory, starts, InPlace);
  const double renamed =
      PerDoorStart(directory, starts, [](const std::string& p, const std::string& b) { Renamed(p, b, false); });
  const double synced =
      PerDoorStart(directory, starts, [](const std::string& p, const std::string& b) { Renamed(p, b, true); });
  const double now =
      PerDoorStart(directory, starts, [&](const std::string& p, const std::string& b) { files.WriteNewFile(p, b); });
  std::printf("  written in place (before):          %8.3f ms per door start\n", inPlace);
  std::printf("  new file renamed over, no sync:     %8.3f ms\n", renamed);
  std::printf("  new file synced, then renamed over: %8.3f ms\n", synced);
  std::printf("  FileSystem::WriteNewFile (now):     %8.3f ms\n", now);
  if (own) {
    std::filesystem::remove_all(directory);
  } else {
    // The directory is the sysop's: only the benchmark's own files go.
    for (const Piece& piece : DoorStartFiles()) std::filesystem::remove(directory + "/" + piece.name);
  }
  return 0;
}
