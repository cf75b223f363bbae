// Any bytes as a caller sends them to hgears-node: through the telnet
// codec in pieces of every size, as an rlogin handshake, as a typed name,
// and as the shared state file of failed log-ins.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "node/caller_login.h"
#include "node/login_failures.h"
#include "node/rlogin_handshake.h"
#include "node/telnet_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The first byte chooses the piece size, so commands split anywhere.
  const std::size_t piece = size == 0 ? 1 : data[0] % 16 + 1;
  hgnode::TelnetCodec telnet;
  telnet.Opening();
  std::string plain;
  for (std::size_t at = 0; at < size; at += piece) {
    telnet.Receive(bytes.substr(at, piece), plain);
    // Answers to negotiation are few and small, whatever is asked.
    if (telnet.TakeOutput().size() > 64 * piece + 64) std::abort();
  }
  if (plain.size() > size) std::abort();
  if (telnet.TerminalType().size() > 40) std::abort();
  telnet.Send(bytes);
  if (telnet.TakeOutput().size() > 2 * size) std::abort();

  hgnode::RloginHandshake handshake;
  std::string rest;
  if (handshake.Feed(bytes, rest) == hgnode::RloginHandshake::State::kDone) {
    const hgnode::RloginHello hello = handshake.Hello();
    if (hello.clientUser.size() > hgnode::RloginHandshake::kFieldLength ||
        hello.serverUser.size() > hgnode::RloginHandshake::kFieldLength) {
      std::abort();
    }
  } else if (!rest.empty()) {
    std::abort();
  }

  const std::string name = hgnode::NormalName(std::string(bytes));
  if (name.size() > 31) std::abort();
  for (const char c : name) {
    if (c < 0x20 || c > 0x7E || (c >= 'a' && c <= 'z')) std::abort();
  }
  (void)hgnode::SamePassword(std::string(bytes), std::string(bytes.substr(0, 21)));

  const hgnode::FailureRule rule;
  const hgnode::FailureTable table = hgnode::ParseFailures(bytes);
  const std::string text = hgnode::FailuresText(table, 1000, rule);
  // What is written back reads back as itself.
  if (hgnode::FailuresText(hgnode::ParseFailures(text), 1000, rule) != text) std::abort();
  return 0;
}
