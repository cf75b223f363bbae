/*
 * Builds the path from two optional files, GT.CNF for a directory and the settings record for the
 * network flag, then looks it up on the disk. A missing file stops nothing: the directory stays
 * empty or the default settings hold.
 */
#include "node/user_base_place.h"

#include <array>

#include "board/board_file_names.h"
#include "board/gt_cnf.h"
#include "board/settings_record.h"
#include "board/user_base_editor.h"
#include "platform/host/dos_path.h"

namespace hgnode {

std::string UserBaseOf(const platform::FileSystem& files, const std::string& board) {
  std::string userBaseDirectory;
  if (std::optional<platform::File> cnf = files.OpenIfExists(board + std::string(board::file_name::kGtCnfOpened))) {
    userBaseDirectory = board::ReadGtCnfValues(*cnf).userBaseDirectory;
    cnf->Close();
  }
  hgears::SysopSettings settings = hgears::DefaultSettings();
  if (std::optional<platform::File> file = files.OpenIfExists(board + std::string(board::file_name::kSettings))) {
    std::array<std::uint8_t, hgears::kSettingsRecordSize> record{};
    // A file of any other size is not decoded, so the defaults stay.
    if (file->Size() == record.size()) {
      file->ReadExact(record.data(), record.size());
      settings = hgears::DecodeSettings(record);
    }
    file->Close();
  }
  const std::string path = hgears::UserBasePath(board, platform::WithSeparator(userBaseDirectory),
                                                settings.recognizeNetwork != 0);
  // The name as the file has it, in whatever case.
  const platform::FileSystem::Resolution resolved = files.Resolve(path);
  // When the lookup fails, the path goes back as built.
  return resolved.dosError == 0 ? resolved.hostPath : path;
}

}  // namespace hgnode
