#pragma once
// The caller's line as the door gets it, and the check that the drop files
// which name it (DOOR32.SYS's comm type and handle, BBSDEV.DRP's
// communications type and parameter) say exactly that: a door told of a
// socket that is not at that descriptor, or of a line that is not there,
// would read a dead handle, so the runner refuses to start it.

#include <optional>
#include <string>

namespace platform {
class FileSystem;
}

namespace hgears {

struct DoorLine {
  enum class Kind { kLocal, kSocket, kDevice };
  Kind kind = Kind::kLocal;
  int fd = -1;            // the socket (at its own number) or the opened device
  std::string name;       // as HGEARS_COMn gives it, for messages
};

// What is wrong, in one sentence that names the file and the mismatch;
// nullopt when every drop file that names the line agrees with `line` (or
// none names it). `directory` is the door directory's absolute host path;
// the files are found in it in any letter case.
std::optional<std::string> LineMismatch(const platform::FileSystem& files, const std::string& directory,
                                        const DoorLine& line);

// The absolute host path of BBSDEV.DRP in the door directory, when it is there.
std::optional<std::string> FindBbsdevDrp(const platform::FileSystem& files, const std::string& directory);

}  // namespace hgears
