#pragma once
// The rlogin handshake (RFC 1282) as a door server takes it from a board:
// a NUL, the client's user name, the server's user name and the terminal
// type/speed, each ended by a NUL. Fed in pieces as they arrive; a field
// longer than any name is refused, so a caller's flood never grows it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hgnode {

struct RloginHello {
  std::string clientUser;
  std::string serverUser;
  std::string terminalType;  // before the "/"
  std::string speed;         // after it, empty when none
};

class RloginHandshake {
 public:
  enum class State { kMore, kDone, kBroken };
  // Each field's longest length (RFC 1282 leaves it to the server).
  static constexpr std::size_t kFieldLength = 128;

  // Takes bytes; the bytes after the handshake (the caller's first typing)
  // are appended to `rest`.
  State Feed(std::string_view bytes, std::string& rest);
  State Current() const { return state_; }
  // The fields, once kDone.
  RloginHello Hello() const;

 private:
  State state_ = State::kMore;
  int field_ = -1;  // -1 before the opening NUL, then 0 to 2
  std::string fields_[3];
};

}  // namespace hgnode
