#include "doorif/run.h"
#include "doorif/settings/sysop_settings.h"

namespace hgears {

namespace {

std::string SettingsPath(const Run& run) { return run.host.hostDirectory + "hgears.cnf"; }

void WriteRecord(Run& run) {
  auto record = EncodeSettings(run.settings);
  run.Files().WriteNewFile(SettingsPath(run),
                           std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

}  // namespace

void LoadSettings(Run& run) {
  int error = 0;
  // A missing, unreadable or short file is replaced by a new one, silently.
  if (auto file = run.Files().TryOpen(SettingsPath(run), platform::OpenMode::kRead, &error)) {
    std::array<std::uint8_t, kSettingsRecordSize> record{};
    if (file->Size() >= kSettingsRecordSize) {
      file->ReadExact(record.data(), record.size());
      file->Close();
      run.settings = DecodeSettings(record);
      return;
    }
    file->Close();
  }
  run.settings = DefaultSettings();
  WriteRecord(run);
}

void SaveSettings(Run& run) {
  auto& console = run.Console();
  console.GotoXY(7, 22);
  console.TextColor(run.host.colourHF);
  console.WriteLine("Saving settings into " + SettingsPath(run));
  WriteRecord(run);
}

}  // namespace hgears
