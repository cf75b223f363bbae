#include "board/user_base_editor.h"

#include <thread>

#include "board/board_file_names.h"
#include "board/user_record_reader.h"
#include "common/text_rules.h"
#include "platform/host/file_permissions.h"

namespace hgears {

namespace {

constexpr std::uint64_t kLockOffset = 0;
constexpr std::uint64_t kLockLength = kUserRecordSize;  // the first record, as the lookup locks it

platform::File OpenFor(const platform::FileSystem& files, const std::string& pathText,
                       UserBaseEditor::Access access) {
  if (access == UserBaseEditor::Access::kRead) return files.Open(pathText, platform::OpenMode::kRead);
  // Made empty when missing, never truncated; then opened for writing in place.
  const bool made = !files.FileExists(pathText);
  if (made) files.AppendToFile(pathText, "", platform::OpenMode::kAppendOrCreate);
  platform::File file = files.Open(pathText, platform::OpenMode::kReadWrite);
  // The records hold the passwords in the clear: a new file is for the
  // board's user and group alone, whatever the umask, before one is written.
  if (made) platform::OpenToUserAndGroupOnly(file);
  return file;
}

}  // namespace

std::string UserBasePath(const std::string& hostDirectory, const std::string& userBaseDirectory,
                         bool recognizeNetwork) {
  const bool network = !userBaseDirectory.empty() && recognizeNetwork;
  return (network ? userBaseDirectory : hostDirectory) + std::string(board::file_name::kUserBaseOpened);
}

bool IsRemovedRecord(const std::uint8_t* record) {
  for (std::size_t i = 0; i < kUserRecordSize; ++i) {
    if (record[i] != 0) return false;
  }
  return true;
}

bool HoldsName(const std::uint8_t* record, std::string_view name) {
  std::string_view stored(reinterpret_cast<const char*>(record + 1), 31);
  while (!stored.empty() && (stored.back() == '\0' || stored.back() == ' ')) stored.remove_suffix(1);
  return !stored.empty() && common::UpperCase(stored) == common::UpperCase(name);
}

UserBaseEditor::UserBaseEditor(const platform::FileSystem& files, std::string pathText, Access access)
    : pathText_(std::move(pathText)), file_(OpenFor(files, pathText_, access)) {}

bool UserBaseEditor::Lock(std::chrono::milliseconds patience, std::chrono::milliseconds poll) {
  const auto until = std::chrono::steady_clock::now() + patience;
  for (;;) {
    if (file_.TryLock(kLockOffset, kLockLength) == 0) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(poll);
  }
}

void UserBaseEditor::ForEachRecord(const std::function<void(std::int64_t, const std::uint8_t*)>& visit) {
  UserRecordReader records(file_);
  records.Rewind();
  std::int64_t number = 0;
  for (UserRecordReader::Records block = records.NextRecords(); block.count != 0; block = records.NextRecords()) {
    for (std::size_t i = 0; i < block.count; ++i) visit(++number, block.first + i * kUserRecordSize);
  }
}

std::vector<std::int64_t> UserBaseEditor::FindName(std::string_view name) {
  std::vector<std::int64_t> found;
  ForEachRecord([&](std::int64_t number, const std::uint8_t* record) {
    if (HoldsName(record, name)) found.push_back(number);
  });
  return found;
}

std::optional<std::array<std::uint8_t, kUserRecordSize>> UserBaseEditor::ReadRecord(std::int64_t number) {
  UserRecordReader records(file_);
  const std::uint8_t* record = records.ReadRecord(number);
  if (record == nullptr) return std::nullopt;
  std::array<std::uint8_t, kUserRecordSize> bytes{};
  std::copy(record, record + kUserRecordSize, bytes.begin());
  return bytes;
}

std::uint64_t UserBaseEditor::TrailingBytes() { return file_.Size() % kUserRecordSize; }

std::int64_t UserBaseEditor::AppendRecord(const std::array<std::uint8_t, kUserRecordSize>& record) {
  const std::uint64_t size = file_.Size();
  file_.Seek(size);
  file_.Write(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
  return static_cast<std::int64_t>(size / kUserRecordSize) + 1;
}

void UserBaseEditor::WriteRecord(std::int64_t number, const std::array<std::uint8_t, kUserRecordSize>& record) {
  file_.Seek(static_cast<std::uint64_t>(number - 1) * kUserRecordSize);
  file_.Write(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

}  // namespace hgears
