#pragma once
// Slots held by byte-range locks on a shared file: byte n-1 of the node
// file is node n, byte n-1 of a door's file its n-th place. The locks are
// open-file-description locks (F_OFD_SETLK), which NFSv4 and SMB3 carry, so
// machines sharing the board share the slots too, and a lock goes with its
// holder's process however that ends: no slot is ever left held.

#include <optional>
#include <string>

#include "platform/host/file_system.h"

namespace hgnode {

class HeldSlot {
 public:
  HeldSlot(platform::File file, int number) : file_(std::move(file)), number_(number) {}
  int Number() const { return number_; }

 private:
  platform::File file_;
  int number_;
};

// The lowest free slot of 1..count in the file (created when missing),
// held until the HeldSlot goes; nullopt when all are held.
std::optional<HeldSlot> ClaimSlot(const platform::FileSystem& files, const std::string& path, int count);

}  // namespace hgnode
