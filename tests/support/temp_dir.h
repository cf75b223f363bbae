#pragma once
// A real directory under /tmp, removed with everything in it at the end.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Host path of a name under the directory, with "/" between.
  std::string operator/(std::string_view name) const;
  // Host path with a trailing "/".
  std::string WithSlash() const;

 private:
  std::filesystem::path path_;
};

// Small file helpers for tests.
void WriteFile(const std::string& hostPath, std::string_view bytes);
std::string ReadFile(const std::string& hostPath);
bool Exists(const std::string& hostPath);

}  // namespace testing_support
