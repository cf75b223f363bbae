#include "board/settings_record.h"

#include <cstring>

#include "board/layout/layout_writer.h"
#include "board/settings_layout.h"

namespace hgears {

namespace {

using Record = std::array<std::uint8_t, kSettingsRecordSize>;

}  // namespace

SysopSettings DefaultSettings() {
  // A new file's record: the settings' initial values written by the layout,
  // the reserved bytes as the layout fixes them for a new file.
  const SysopSettings initial;
  const std::string bytes =
      layout::WriteRecord(SettingsLayout(), {layout::NoCall(), layout::NoHost(), initial, layout::NoUser()});
  Record record{};
  std::memcpy(record.data(), bytes.data(), record.size());
  return DecodeSettings(record);
}

SysopSettings DecodeSettings(const Record& record) {
  SysopSettings settings = ReadSettingsFields(record.data());
  settings.image = record;
  return settings;
}

Record EncodeSettings(const SysopSettings& settings) {
  Record record = settings.image;
  WriteSettingsFieldsOver(settings, record.data());
  return record;
}

}  // namespace hgears
