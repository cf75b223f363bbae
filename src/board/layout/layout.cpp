#include "board/layout/layout.h"

namespace hgears::layout {

const CallState& NoCall() {
  static const CallState none;
  return none;
}

const HostConfig& NoHost() {
  static const HostConfig none;
  return none;
}

const SysopSettings& NoSettings() {
  static const SysopSettings none;
  return none;
}

const UserRecord& NoUser() {
  static const UserRecord none;
  return none;
}

}  // namespace hgears::layout
