// Any bytes as a reply to every kind of menu field, and as terminal input.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "doorif/settings/menu_input.h"
#include "platform/host/terminal_sequences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (hgears::TextReply(reply, hgears::kBoardNameLength).size() > hgears::kBoardNameLength) std::abort();
  (void)hgears::SignedReply(reply);
  (void)hgears::UnsignedReply(reply);
  (void)hgears::SignedReplyFits(reply);
  (void)hgears::UnsignedReplyFits(reply);
  (void)hgears::RealReplyFits(reply);
  const double version = hgears::RealReply(reply);
  // Infinity or NaN must fail here, before the version is formatted as text.
  if (!std::isfinite(version)) std::abort();
  if (hgears::FormatHostVersion(version).empty()) std::abort();

  // The same bytes as a terminal's input stream, item after item.
  std::size_t at = 0;
  // A byte the decoder read but did not use comes back here and starts the next item, so it keeps
  // the loop going even when the input is used up.
  std::optional<std::uint8_t> unread;
  while (at < size || unread) {
    std::uint8_t first = unread ? *unread : data[at++];
    unread.reset();
    // The callback advances the same position as the loop, so bytes taken inside a sequence are
    // not decoded again; nullopt tells the decoder that the input ended.
    auto input = platform::DecodeTerminalInput(first, [&]() -> std::optional<std::uint8_t> {
      if (at >= size) return std::nullopt;
      return data[at++];
    });
    if (input.keyBytes.size() > 2) std::abort();
    if (input.mouse && (input.mouse->column < 0 || input.mouse->row < 0)) std::abort();
    unread = input.unread;
  }
  return 0;
}
