/*
 * Keeps a serial line entirely in memory: injected bytes wait in a queue until received, and
 * transmitted bytes are recorded with the format in force at the time.
 */
#include "platform/pc/serial_line.h"

namespace platform {

ScriptedLine::ScriptedLine() {
  sent_.reserve(4096);
  received_.reserve(4096);
}

void ScriptedLine::Configure(LineFormat format) {
  format_ = format;
  ++configureCount_;
}

void ScriptedLine::SetModemControl(bool dtr, bool rts) {
  // Drops are falling edges, so the comparison must come before the new levels are stored; setting
  // a low signal low again adds nothing.
  if (dtr_ && !dtr) ++dtrDrops_;
  if (rts_ && !rts) ++rtsDrops_;
  dtr_ = dtr;
  rts_ = rts;
}

void ScriptedLine::Transmit(std::uint8_t byte) { sent_.push_back({byte, format_}); }

std::optional<ReceivedByte> ScriptedLine::Receive() {
  // Taken bytes stay in the vector until a call finds none left: after three injected bytes, the
  // fourth call clears it.
  if (nextReceived_ == received_.size()) {
    // Everything injected has been taken; start the queue afresh.
    received_.clear();
    nextReceived_ = 0;
    return std::nullopt;
  }
  return received_[nextReceived_++];
}

void ScriptedLine::Inject(std::uint8_t byte, std::uint8_t errors) {
  received_.push_back({byte, errors});
}

void ScriptedLine::Inject(const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t byte : bytes) Inject(byte);
}

std::vector<std::uint8_t> ScriptedLine::SentData() const {
  std::vector<std::uint8_t> data;
  data.reserve(sent_.size());
  for (const Sent& sent : sent_) data.push_back(sent.byte);
  return data;
}

}  // namespace platform
