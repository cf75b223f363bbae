// Any user record and any call texts give binary drop files of their exact
// sizes: every field stays inside its width whatever the host's files hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/user_record_codec.h"
#include "doorif/dropfiles/exitinfo.h"
#include "doorif/dropfiles/pcboard12.h"
#include "doorif/dropfiles/pcboard14.h"

namespace {

// Consumes texts and numbers from the fuzzer's bytes.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The first byte gives the length, cut to what follows it: with 05 'A' 'B' left, length is
  // min(5, 2) = 2, the text is "AB" and all three bytes are used up. Empty input takes the 0
  // branch, so size_ - 1 cannot wrap, and gives an empty text.
  std::string Text() {
    const std::size_t length = size_ > 0 ? std::min<std::size_t>(data_[0], size_ - 1) : 0;
    std::string text(reinterpret_cast<const char*>(data_ + (size_ > 0 ? 1 : 0)), length);
    Skip(length + 1);
    return text;
  }
  // High byte first: FF FE becomes 0xFFFE, returned as -2. A single byte left gives 0 to 255, and
  // none gives 0.
  std::int16_t Number() {
    std::uint16_t value = 0;
    for (int i = 0; i < 2 && size_ > 0; ++i) {
      value = static_cast<std::uint16_t>(value << 8 | data_[0]);
      Skip(1);
    }
    return static_cast<std::int16_t>(value);
  }

 private:
  // Clamping stops data_ at the end of the input and keeps size_ from wrapping below zero; Text
  // depends on it when it skips length + 1 with nothing left.
  void Skip(std::size_t count) {
    count = std::min(count, size_);
    data_ += count;
    size_ -= count;
  }
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint8_t record[hgears::kUserRecordSize] = {};
  // Input shorter than a record leaves the tail zero, so the decoder still gets a full-size
  // buffer; the fields below then come out empty or 0.
  std::memcpy(record, data, std::min(size, sizeof record));
  const hgears::UserRecord user = hgears::DecodeUserRecord(record);
  Input in(data + std::min(size, sizeof record), size - std::min(size, sizeof record));

  hgears::CallState call;
  call.firstName = in.Text();
  call.callerName = in.Text();
  call.logonTime = in.Text();
  call.clockTime = in.Text();
  call.phoneText = in.Text();
  call.lastOnDate = in.Text();
  // The cast turns -1 into 65535, so the whole unsigned range is reached.
  call.callerBaud = static_cast<std::uint16_t>(in.Number());
  call.portBaud = static_cast<std::uint16_t>(in.Number());
  call.logonMinute = in.Number();
  call.minutesAllowed = in.Number();
  call.minutesLeft = in.Number();
  call.ansi = in.Number() & 1;
  hgears::HostConfig host;
  host.portText = in.Text();
  host.nodeText = in.Text();
  host.currentDirectory = in.Text();
  hgears::SysopSettings settings;
  settings.sysopFirstName = in.Text();
  settings.sysopLastName = in.Text();
  settings.boardName = in.Text();
  settings.lockBaud = static_cast<std::uint16_t>(in.Number());
  settings.standardSecurityLevel = in.Number();
  const std::string door = in.Text();
  // The mask bounds the year to 1991 through 3014, negative numbers included: -1 & 0x3FF is 1023.
  const platform::DateTime now{1991 + (in.Number() & 0x3FF), 12, 31, 2, 23, 59, 59, 0};

  if (hgears::BuildExitinfo(call, user, settings, now).size() != hgears::kExitinfoSize) std::abort();
  if (hgears::BuildPcboard12Sys(call, user, settings, now).size() != 128) std::abort();
  if (hgears::BuildPcboard12Users(call, user, settings).size() != 512) std::abort();
  if (hgears::BuildPcboard14Sys(call, user, host, settings).size() != 128) std::abort();
  if (hgears::BuildPcboard14Users(call, user, settings).size() != 800) std::abort();
  // The results of these two are dropped: they run only to show a crash, with no size compared.
  hgears::BuildPcboard12Dat(call, host, settings, door);
  hgears::BuildPcboard14Dat(call, host, settings, door);
  return 0;
}
