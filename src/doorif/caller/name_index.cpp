/*
 * Keeps one user record number on disk between runs as four bytes, low byte first. ReadNameIndex
 * decodes them through NameIndexValue and falls back on WriteNameIndex when no value results, so
 * after that the file exists again for the next run.
 */
#include "board/board_file_names.h"
#include "doorif/caller/user_base.h"
#include "doorif/run.h"

namespace hgears {

namespace {

constexpr std::size_t kIndexRecordSize = 4;

std::string IndexPath(const Run& run) { return run.host.hostDirectory + std::string(board::file_name::kNameIndex); }

}  // namespace

std::optional<std::int32_t> NameIndexValue(std::string_view bytes) {
  if (bytes.size() != kIndexRecordSize) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kIndexRecordSize; ++i) {
    // The inner cast keeps a byte of 0x80 or more from sign-extending over the higher ones. Bytes
    // 2C 01 00 00 give 0x12C, record 300.
    value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t ReadNameIndex(Run& run) {
  int error = 0;
  std::optional<platform::File> file = run.Files().TryOpen(IndexPath(run), platform::OpenMode::kRead, &error);
  std::optional<std::int32_t> value;
  if (file) {
    // Only an index of exactly one record is read; anything else is replaced.
    if (file->Size() == kIndexRecordSize) {
      char bytes[kIndexRecordSize];
      file->ReadExact(bytes, sizeof bytes);
      value = NameIndexValue(std::string_view(bytes, sizeof bytes));
    }
    // Closed first, since WriteNameIndex below may replace the file at this same path.
    file->Close();
  }
  if (value) return *value;
  WriteNameIndex(run, 0);
  return 0;
}

void WriteNameIndex(Run& run, std::int32_t recordNumber) {
  const auto value = static_cast<std::uint32_t>(recordNumber > 0 ? recordNumber : 0);
  std::string bytes(kIndexRecordSize, '\0');
  for (std::size_t i = 0; i < kIndexRecordSize; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  run.Files().WriteNewFile(IndexPath(run), bytes);
}

}  // namespace hgears
