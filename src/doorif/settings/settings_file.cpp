#include <optional>

#include "board/board_file_names.h"
#include "board/settings_record.h"
#include "doorif/run.h"
#include "doorif/settings/settings_file.h"
#include "platform/host/file_system.h"

namespace hgears {

namespace {

std::string SettingsPath(const Run& run) { return run.host.hostDirectory + std::string(board::file_name::kSettings); }

void WriteRecord(Run& run) {
  auto record = EncodeSettings(run.settings);
  run.Files().WriteNewFile(SettingsPath(run),
                           std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

// Up to one record's bytes from the start of the file.
std::string ReadRecordBytes(platform::File& file) {
  std::string bytes(kSettingsRecordSize, '\0');
  std::size_t length = 0;
  while (length < bytes.size()) {
    const std::size_t got = file.Read(bytes.data() + length, bytes.size() - length);
    if (got == 0) break;
    length += got;
  }
  bytes.resize(length);
  return bytes;
}

// A file too short to hold the settings is the sysop's all the same: it is
// kept beside the new one, which replaces an earlier copy, and the console
// says so. The copy is open to no more users than the file.
void KeepShortFile(Run& run, platform::File& file, const std::string& bytes) {
  const std::string path = SettingsPath(run);
  run.Files().WriteCopy(path + ".bak", bytes, file);
  run.startNotes = {"HGEARS: " + path + " is too short to hold the settings (" + std::to_string(bytes.size()) +
                        " of " + std::to_string(kSettingsRecordSize) + " bytes);",
                    "        kept as " + path + ".bak and made anew with the defaults."};
  for (const std::string& line : run.startNotes) run.Console().WriteLine(line);
}

}  // namespace

void LoadSettings(Run& run) {
  // A missing file is made anew with the defaults, silently. One that is
  // there but cannot be read (another owner's, or no regular file) is the
  // I/O-error stop: the sysop's settings are never replaced unseen.
  if (std::optional<platform::File> file = run.Files().OpenIfExists(SettingsPath(run))) {
    const std::string bytes = ReadRecordBytes(*file);
    if (bytes.size() == kSettingsRecordSize) {
      file->Close();
      std::array<std::uint8_t, kSettingsRecordSize> record{};
      for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(bytes[i]);
      run.settings = DecodeSettings(record);
      return;
    }
    KeepShortFile(run, *file, bytes);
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
