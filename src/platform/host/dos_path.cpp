/*
 * Tells DOS-form from host-form path texts by their characters alone, without touching the disk;
 * the other functions follow IsDosForm.
 */
#include "platform/host/dos_path.h"

namespace platform {

bool IsDosForm(std::string_view path) {
  bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return driveLetter || path.find('\\') != std::string_view::npos;
}

char SeparatorOf(std::string_view path) { return IsDosForm(path) ? '\\' : '/'; }

std::string WithSeparator(std::string path) {
  // A separator added to an empty text would turn it into the root, "/".
  if (path.empty()) return path;
  char separator = SeparatorOf(path);
  if (path.back() != separator) path += separator;
  return path;
}

std::string UpperCaseDosPath(std::string path) {
  if (!IsDosForm(path)) return path;
  for (char& c : path) {
    // A plain range test, so the locale plays no part and bytes above 127 stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return path;
}

}  // namespace platform
