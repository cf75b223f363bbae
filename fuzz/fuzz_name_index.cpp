// Any bytes as the name index: only a file of exactly one 4-byte record holds
// a value, and that value is the little-endian number of its bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "doorif/caller/user_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = hgears::NameIndexValue(std::string_view(reinterpret_cast<const char*>(data), size));
  if (value.has_value() != (size == 4)) std::abort();
  if (value) {
    const auto bits = static_cast<std::uint32_t>(*value);
    for (std::size_t i = 0; i < 4; ++i) {
      if (((bits >> (8 * i)) & 0xFF) != data[i]) std::abort();
    }
  }
  return 0;
}
