/*
 * Tries a one-byte lock for each number from 1 up; any refusal, whatever its error, moves on to
 * the next.
 */
#include "node/slot_lock.h"

namespace hgnode {

std::optional<HeldSlot> ClaimSlot(const platform::FileSystem& files, const std::string& path, int count) {
  platform::File file = files.Open(path, platform::OpenMode::kAppendOrCreate);
  for (int number = 1; number <= count; ++number) {
    if (file.TryLock(static_cast<std::uint64_t>(number - 1), 1) == 0) return HeldSlot(std::move(file), number);
  }
  return std::nullopt;
}

}  // namespace hgnode
