#pragma once
// Telnet as a BBS caller's client expects it, over Debian's libtelnet: the
// server echoes and suppresses go-ahead, binary both ways, the window size
// (NAWS) and the terminal type asked for. What the caller sends comes out as
// plain data, telnet's commands taken out; what we send has 0xFF doubled. A
// client that answers none of it (a raw socket, netcat) simply sends data.
//
// The codec is pure: bytes in, bytes out, no descriptor, so that any input
// can be fed to it (the fuzz target does).

#include <cstddef>
#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace hgnode {

class TelnetCodec {
 public:
  TelnetCodec();
  ~TelnetCodec();
  TelnetCodec(const TelnetCodec&) = delete;
  TelnetCodec& operator=(const TelnetCodec&) = delete;

  // The opening negotiation, to be sent first.
  std::string Opening();
  // Takes bytes from the caller: the data in them is appended to `data`;
  // answers to the caller's negotiation go to the output (TakeOutput).
  void Receive(std::string_view bytes, std::string& data);
  // Our data for the caller, escaped, appended to the output.
  void Send(std::string_view data);
  // What is to be sent to the caller, taken.
  std::string TakeOutput();

  // What the client told: its terminal type (upper case as sent, at most
  // 40 characters) and window size, empty and 0 until it has.
  const std::string& TerminalType() const { return terminalType_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  static void OnEvent(::telnet_t* telnet, ::telnet_event_t* event, void* self);
  telnet_t* telnet_ = nullptr;
  std::string output_;
  std::string* data_ = nullptr;
  std::string terminalType_;
  int columns_ = 0;
  int rows_ = 0;
};

}  // namespace hgnode
