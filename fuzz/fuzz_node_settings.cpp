// Any bytes as hgears-node's settings file: a setting or a message, never
// a crash or a hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "node/node_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto settings = hgnode::ParseNodeSettings(text, "node.toml", error);
  if (!settings && error.empty()) std::abort();
  if (settings && (settings->nodes < 1 || settings->board.empty() || settings->board.back() != '/')) std::abort();
  return 0;
}
