/*
 * Turns a caller's telnet stream into plain data, and our data into telnet bytes, by handing both
 * to libtelnet, which calls OnEvent back while it works. OnEvent sorts the results: data goes to
 * the string given to Receive, bytes to send collect in one output buffer, and the terminal type
 * and window size are kept. Receive and Send only fill that buffer, so TakeOutput has to follow
 * them before the client gets anything.
 */
#include "node/telnet_codec.h"

#include <libtelnet.h>

#include <new>

namespace hgnode {

namespace {

constexpr std::size_t kTerminalTypeLength = 40;

// What we offer and accept; libtelnet answers the client's requests by it
// and never loops on a negotiation.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_NAWS, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_TTYPE, TELNET_WONT, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetCodec::TelnetCodec() {
  telnet_ = telnet_init(kOptions, &TelnetCodec::OnEvent, 0, this);
  if (telnet_ == nullptr) throw std::bad_alloc();
}

TelnetCodec::~TelnetCodec() { telnet_free(telnet_); }

std::string TelnetCodec::Opening() {
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_SGA);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_NAWS);
  telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_TTYPE);
  return TakeOutput();
}

void TelnetCodec::Receive(std::string_view bytes, std::string& data) {
  // OnEvent reaches the caller's string through this pointer, set only while telnet_recv runs so
  // that it never outlives the reference.
  data_ = &data;
  telnet_recv(telnet_, bytes.data(), bytes.size());
  data_ = nullptr;
}

void TelnetCodec::Send(std::string_view data) { telnet_send(telnet_, data.data(), data.size()); }

std::string TelnetCodec::TakeOutput() {
  std::string out;
  // The swap leaves the buffer empty, so no byte is handed out twice.
  out.swap(output_);
  return out;
}

void TelnetCodec::OnEvent(telnet_t* telnet, telnet_event_t* event, void* self) {
  auto& codec = *static_cast<TelnetCodec*>(self);
  switch (event->type) {
    case TELNET_EV_DATA:
      if (codec.data_ != nullptr) codec.data_->append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_SEND:
      codec.output_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_WILL:
      // The client agrees to tell its terminal type: ask for it.
      if (event->neg.telopt == TELNET_TELOPT_TTYPE) telnet_ttype_send(telnet);
      break;
    case TELNET_EV_TTYPE:
      if (event->ttype.cmd == TELNET_TTYPE_IS && event->ttype.name != nullptr) {
        std::string name(event->ttype.name);
        if (name.size() > kTerminalTypeLength) name.resize(kTerminalTypeLength);
        // Bytes outside printable ASCII become blanks: an ESC (0x1B) in the client's answer is
        // kept as a space.
        for (char& c : name) {
          if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = ' ';
        }
        codec.terminalType_ = name;
      }
      break;
    case TELNET_EV_SUBNEGOTIATION:
      if (event->sub.telopt == TELNET_TELOPT_NAWS && event->sub.size == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(event->sub.buffer);
        // Each size is two bytes, high byte first: 0, 80, 0, 24 gives 80 columns and 24 rows.
        codec.columns_ = b[0] * 256 + b[1];
        codec.rows_ = b[2] * 256 + b[3];
      }
      break;
    default:
      // Errors (a broken command, an overlong subnegotiation) leave libtelnet
      // in its data state: the caller's next bytes are read as ever.
      break;
  }
}

}  // namespace hgnode
