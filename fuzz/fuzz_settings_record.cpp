// A settings record of any content loads, and saving it unchanged gives back the
// same bytes (reserved bytes and string tails are kept).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "board/settings_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, hgears::kSettingsRecordSize> record{};
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  auto settings = hgears::DecodeSettings(record);
  auto saved = hgears::EncodeSettings(settings);
  // A length byte beyond its field's capacity is read as the capacity, so only
  // records with sound length bytes must come back unchanged.
  bool soundLengths = record[0] <= 65 && record[80] <= 31 && record[112] <= 31;
  if (soundLengths && saved != record) __builtin_trap();
  return 0;
}
