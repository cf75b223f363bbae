// Standard output of any content, interpreted into the cells, in pieces cut at
// any place: never a crash, never a cursor off the screen; and off a terminal
// the transcript is UTF-8 text whose only control byte is the line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/ansi_interpreter.h"
#include "platform/host/console.h"
#include "platform/host/output_streams.h"

namespace {

// Valid UTF-8 without a control byte other than LF.
bool PlainText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    std::size_t length = 1;
    if (byte >= 0x80) {
      length = (byte & 0xE0) == 0xC0   ? 2
               : (byte & 0xF0) == 0xE0 ? 3
               : (byte & 0xF8) == 0xF0 ? 4
                                       : 0;
      if (length == 0 || byte < 0xC2 || i + length > text.size()) return false;
      for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
      }
    } else if ((byte < 0x20 && byte != '\n') || byte == 0x7F) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says where to cut the rest in two.
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);

  platform::Screen screen;
  platform::AnsiInterpreter interpreter;
  interpreter.Feed(bytes.substr(0, cut), screen);
  interpreter.Feed(bytes.substr(cut), screen);
  if (screen.cursorColumn < 1 || screen.cursorColumn > platform::Screen::kColumns || screen.cursorRow < 1 ||
      screen.cursorRow > platform::Screen::kRows)
    std::abort();

  // The console on a terminal takes the same bytes as text and as standard output.
  platform::Display display;
  platform::StringOutputStream terminal(true);
  platform::Console console(display, terminal);
  console.Write(bytes);
  console.WriteStandardOutput(bytes);

  platform::Display plainDisplay;
  platform::StringOutputStream plain(false);
  {
    platform::Console transcript(plainDisplay, plain);
    transcript.WriteStandardOutput(bytes.substr(0, cut));
    transcript.Write(bytes);
    transcript.WriteStandardOutput(bytes.substr(cut));
  }
  if (!PlainText(plain.Text())) std::abort();
  return 0;
}
