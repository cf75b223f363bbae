// Standard output of any content, interpreted into the cells, in pieces cut at
// any place: never a crash, never a cursor off the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ansi_interpreter.h"
#include "platform/console.h"
#include "platform/output_streams.h"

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
  return 0;
}
