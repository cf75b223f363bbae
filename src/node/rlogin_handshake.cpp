/*
 * Parses the handshake one byte at a time, keeping its place between calls, so input may be split
 * anywhere.
 */
#include "node/rlogin_handshake.h"

namespace hgnode {

RloginHandshake::State RloginHandshake::Feed(std::string_view bytes, std::string& rest) {
  std::size_t at = 0;
  for (; at < bytes.size() && state_ == State::kMore; ++at) {
    const char c = bytes[at];
    if (field_ < 0) {
      if (c != '\0') {
        state_ = State::kBroken;
      } else {
        field_ = 0;
      }
      continue;
    }
    if (c == '\0') {
      if (++field_ == 3) state_ = State::kDone;
      continue;
    }
    std::string& field = fields_[field_];
    // A 128th byte still fits; the 129th breaks the handshake.
    if (field.size() == kFieldLength) {
      state_ = State::kBroken;
      continue;
    }
    field.push_back(c);
  }
  // The loop has already stepped past the closing NUL here; on calls after kDone it never runs, so
  // everything goes to rest.
  if (state_ == State::kDone) rest.append(bytes.substr(at));
  return state_;
}

RloginHello RloginHandshake::Hello() const {
  RloginHello hello{fields_[0], fields_[1], fields_[2], {}};
  const std::size_t slash = hello.terminalType.find('/');
  if (slash != std::string::npos) {
    hello.speed = hello.terminalType.substr(slash + 1);
    hello.terminalType.resize(slash);
  }
  return hello;
}

}  // namespace hgnode
