#pragma once
// Byte-wide I/O ports, as the processor's IN and OUT instructions reach them.
// The PC hardware model implements it; an address with no device reads FFh.

#include <cstdint>

namespace platform {

class IoBus {
 public:
  virtual ~IoBus() = default;
  virtual std::uint8_t In(std::uint16_t port) = 0;
  virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
};

}  // namespace platform
