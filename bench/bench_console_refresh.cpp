// The console refreshes the terminal after every operation: the cost of a
// short write with a terminal presenter attached (2000 cells compared, a few
// sent), and of repainting the whole screen.
//
//   bench_console_refresh [operations]   (default 200000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/console.h"
#include "platform/host/output_streams.h"
#include "platform/host/terminal_presenter.h"

namespace {

// Times a callback over many calls and prints the microseconds and terminal bytes per call. The
// console draws on a display whose presenter writes into a string stream, so no real terminal is
// involved. The stream is emptied after each call, and one console and display serve all three
// measurements in turn.
template <typename Body>
void Measure(const char* what, long operations, platform::StringOutputStream& terminal, Body body) {
  // Output left from the setup must not count towards the first operation.
  terminal.Clear();
  std::size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < operations; ++i) {
    body(i);
    bytes += terminal.Text().size();
    terminal.Clear();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-28s %10ld ops  %8.2f us/op  %8.1f bytes/op\n", what, operations, seconds * 1e6 / operations,
              static_cast<double>(bytes) / operations);
}

}  // namespace

int main(int argc, char** argv) {
  long operations = argc > 1 ? std::atol(argv[1]) : 200000;
  // atol gives 0 for text that is no number, so that also gets the default.
  if (operations <= 0) operations = 200000;
  platform::Display display;
  platform::StringOutputStream terminal(true);
  platform::TerminalPresenter presenter(terminal, false);
  display.SetPresenter(&presenter);
  platform::Console console(display, terminal);

  Measure("GotoXY + Write of 10 chars", operations, terminal, [&](long i) {
    // Columns run from 1 to 70, so the ten characters end at column 79 at the latest.
    console.GotoXY(static_cast<int>(i % 70) + 1, static_cast<int>(i % 25) + 1);
    console.TextColor(static_cast<int>(i % 15) + 1);
    console.Write("0123456789");
  });
  Measure("ClearScreen (all cells)", operations / 20, terminal, [&](long i) {
    // Successive backgrounds differ, 7 being followed by 0.
    console.TextBackground(static_cast<int>(i % 8));
    console.ClearScreen();
  });
  Measure("Refresh, nothing changed", operations, terminal, [&](long) { display.Refresh(); });
  return 0;
}
