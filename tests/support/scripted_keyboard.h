#pragma once
// A keyboard that types what the test scripted; its input ends after that.

#include <deque>
#include <string_view>

#include "platform/pc/keyboard.h"

namespace testing_support {

class ScriptedKeyboard : public platform::Keyboard {
 public:
  // Bytes as the BIOS gives them: an extended key is "\0" followed by its scan code.
  void Type(std::string_view bytes) { keys_.insert(keys_.end(), bytes.begin(), bytes.end()); }
  void TypeExtended(unsigned char scanCode) {
    keys_.push_back(0);
    keys_.push_back(static_cast<char>(scanCode));
  }
  void FlushTypeAhead() override { ++flushes; }
  std::optional<std::uint8_t> ReadKeyByte() override {
    if (keys_.empty()) return std::nullopt;
    auto byte = static_cast<std::uint8_t>(keys_.front());
    keys_.pop_front();
    return byte;
  }
  std::size_t Pending() const { return keys_.size(); }
  int flushes = 0;

 private:
  std::deque<char> keys_;
};

}  // namespace testing_support
