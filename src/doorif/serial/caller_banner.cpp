#include "doorif/serial/caller_banner.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/product.h"
#include "common/text_rules.h"
#include "doorif/run.h"
#include "doorif/serial/serial_driver.h"
#include "platform/host/com_lines.h"
#include "platform/pc/machine.h"

namespace hgears {

namespace {

constexpr int kLightGrey = 7;
constexpr int kLightRed = 12;
constexpr int kYellow = 14;
constexpr int kRefusalsPerCharacter = 10;

// The banner's fixed texts, kept out of plain sight in the program.
constexpr auto kLineOneTail = common::Shifted(" - preparing your door, a moment");  // 32
constexpr auto kMinutesLead = common::Shifted("You will have");                     // 13
constexpr auto kMinutesTail = common::Shifted("minutes in this door, ");            // 22
static_assert(kLineOneTail.size() == 32 && kMinutesLead.size() == 13 && kMinutesTail.size() == 22);

// The escape text of colour `colour` for this caller; empty without ANSI and
// for a colour outside 1 to 15.
std::string Colour(const Run& run, int colour) {
  if (colour < 1 || colour > 15) return {};
  return run.call.ansiColour[static_cast<std::size_t>(colour)];
}

// The emblem piece of banner line `line` (1 to 3): 12 columns ending in the
// right half block, the emblem drawn in white, light grey and dark grey.
std::string EmblemPiece(const Run& run, int line) {
  if (line == 3) return std::string(11, ' ') + Colour(run, 7) + "\xDD";
  const char* const white = line == 1 ? "\xDC\xDB\xDF" : "\xDF\xDB\xDC";
  const char* const grey = line == 1 ? "\xDF\xDB\xDB\xDF" : "\xDC\xDB\xDB\xDC";
  const char* const dark = line == 1 ? "\xDF\xDB\xDC" : "\xDC\xDB\xDF";
  return Colour(run, 15) + white + Colour(run, 7) + grey + Colour(run, 8) + dark + Colour(run, 7) +
         " \xDD";
}

// Why banner bytes did not reach the line, as the end of a sentence.
std::string WhyUndelivered(const platform::SerialLine::Undelivered& undelivered) {
  using Why = platform::SerialLine::Undelivered::Why;
  if (undelivered.why == Why::kClosed) return "the other end has closed it";
  if (undelivered.why == Why::kError) return std::strerror(undelivered.error);
  return "it took none for a second";
}

// Where the failure line of an open would stand: how many bytes of the banner
// the line did not get, and why, so that the port shown as open above is not
// taken for a banner the caller saw.
void ReportUndelivered(Run& run, int port, std::size_t bytes, const platform::SerialLine::Undelivered& why) {
  platform::Console& console = run.Console();
  console.GotoXY(7, 20);
  console.TextColor(kLightRed);
  console.Write("  COM" + std::to_string(port) + ": " + std::to_string(bytes) +
                (bytes == 1 ? " banner byte" : " banner bytes") + " did not reach the line: " + WhyUndelivered(why));
  console.WriteLine();
  console.TextColor(kLightGrey);
}

// After the failure line: the host line behind the port and the system's
// reason, when the line itself is what could not be opened.
void ReportLineFailure(Run& run, int port) {
  const platform::Machine* machine = run.services.machine;
  const platform::SerialLine* line = machine != nullptr ? machine->Line(port) : nullptr;
  if (line == nullptr || line->OpenError() == 0) return;
  platform::Console& console = run.Console();
  console.GotoXY(7, console.WhereY());
  console.TextColor(kLightRed);
  console.Write("  COM" + std::to_string(port) + " line " + line->Name() +
                " cannot be opened: " + std::strerror(line->OpenError()));
  console.WriteLine();
  // The line was the default one: say which setting chooses another, unless
  // the line after this says it already (another port's line is set).
  const std::string variable = "HGEARS_COM" + std::to_string(port);
  if (!run.services.environment.Get(variable) &&
      platform::OtherComLinesSet(run.services.environment, port).empty()) {
    console.GotoXY(7, console.WhereY());
    console.Write("  " + variable + " is not set: set it to the caller's line (a device or fd:N).");
    console.WriteLine();
  }
  console.TextColor(kLightGrey);
}

// When GT.CNF's CM names a port without a line of its own while another port
// has one (CM 1 with HGEARS_COM2=fd:3), the banner went to /dev/ttyS(n-1) or
// nowhere: one line at column 7 of the cursor's row names both.
void ReportPortMismatch(Run& run, int port, int colour) {
  const std::vector<int> others = platform::OtherComLinesSet(run.services.environment, port);
  if (others.empty()) return;
  // "HGEARS_COM1,3,4": the line stays within the row, above the echo.
  std::string set = "HGEARS_COM";
  for (std::size_t i = 0; i < others.size(); ++i) {
    // Appended piece by piece: g++ 12 at -O3 takes "," + a std::string for
    // an overlapping copy and stops the release build (-Wrestrict).
    if (i > 0) set += ',';
    set += std::to_string(others[i]);
  }
  platform::Console& console = run.Console();
  console.GotoXY(7, console.WhereY());
  console.TextColor(colour);
  console.Write("  GT.CNF chose COM" + std::to_string(port) + ", which has no HGEARS_COM" +
                std::to_string(port) + "; " + set + (others.size() == 1 ? " is set." : " are set."));
  console.WriteLine();
  console.TextColor(kLightGrey);
}

// The colours back to the terminal's own at the end of the banner, so that
// the door's first screen does not start in the banner's last colour; empty
// for a caller without ANSI, who gets no sequence at all.
std::string ColoursReset(const Run& run) {
  return run.call.ansiColour[static_cast<std::size_t>(kLightGrey)].empty() ? std::string() : std::string("\x1b[0m");
}

std::string ProductLine(const Run& run) {
  return Colour(run, run.host.colourHF) + std::string(common::kProductName) + " " +
         std::string(common::kVersion) + Colour(run, run.host.colourOF) + " of " +
         Colour(run, run.host.colourHF) + std::string(common::kReleaseDate) +
         Colour(run, run.host.colourOF);
}

}  // namespace

bool SendLine(Run& run, std::string_view text, std::size_t* unsent) {
  platform::Console& console = run.Console();
  console.GotoXY(4, console.WhereY());
  if (!text.empty()) console.WriteStandardOutput(std::string(text) + "\r\n");
  std::string line(text);
  line += "\r\n";
  SerialDriver* serial = run.services.serial;
  if (unsent != nullptr) *unsent = line.size();
  if (serial == nullptr) return false;
  const auto port = run.host.portNumber;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A character the port keeps refusing means the port is unusable: give
    // up rather than hold the door start for ever.
    int refusals = 0;
    while (!serial->SendChar(port, static_cast<std::uint8_t>(line[i]))) {
      if (++refusals == kRefusalsPerCharacter) {
        if (unsent != nullptr) *unsent = line.size() - i;
        return false;
      }
    }
  }
  if (unsent != nullptr) *unsent = 0;
  return true;
}

void ShowCallerBanner(Run& run, bool oneLine) {
  platform::Console& console = run.Console();
  const int column = console.WhereX();
  const int row = console.WhereY();
  const std::uint32_t baud = run.call.callerBaud;
  if (baud == 0) return;

  const auto port = run.host.portNumber;
  SerialDriver* serial = run.services.serial;
  if (serial == nullptr || !serial->OpenPort(port, baud, 8, 1, 'N')) {
    console.GotoXY(7, 20);
    console.TextColor(kLightRed);
    console.Write("  Unable to open COM" + std::to_string(port) + ": at " + std::to_string(baud) + " baud!");
    console.WriteLine();
    console.TextColor(kLightGrey);
    if (serial != nullptr) serial->ClosePort(port);
    ReportLineFailure(run, port);
    ReportPortMismatch(run, port, kLightRed);
    return;
  }

  console.GotoXY(6, 19);
  console.TextColor(run.host.colourWR);
  console.Write(" \x19 COM" + std::to_string(port) + ": " + std::to_string(baud) + " baud \x19 ");
  console.TextColor(kLightGrey);
  console.GotoXY(7, 20);
  ReportPortMismatch(run, port, kYellow);
  console.GotoXY(7, 21);

  std::vector<std::string> lines = {"", ""};
  if (oneLine) {
    lines.push_back(Colour(run, run.host.colourWU) + " \xFE " + ProductLine(run) + ColoursReset(run));
  } else {
    const int hf = run.host.colourHF;
    const int of = run.host.colourOF;
    // The banner's own colours are the only sequences in it: the board's and
    // the caller's names come from the host's files and go out as text, on the
    // line and in the echo on the sysop's screen alike.
    const std::string boardName = common::BlankControls(run.settings.boardName);
    const std::string firstName = common::BlankControls(run.call.firstName);
    lines.push_back(EmblemPiece(run, 1) + " " + ProductLine(run) + common::Unshift(kLineOneTail));
    lines.push_back(EmblemPiece(run, 2) + " " + Colour(run, hf) + boardName);
    lines.push_back(EmblemPiece(run, 3) + " " + Colour(run, of) + common::Unshift(kMinutesLead) + " " +
                    Colour(run, hf) + std::to_string(run.call.minutesLeft) + Colour(run, of) + " " +
                    common::Unshift(kMinutesTail) + Colour(run, hf) + firstName + Colour(run, of) + "." +
                    ColoursReset(run));
    lines.push_back("");
  }
  // Each line goes out only while the port takes what it is given; the
  // characters of a line it refused and of the lines after it never reach it.
  std::size_t unsent = 0;
  for (const std::string& line : lines) {
    if (unsent > 0) {
      unsent += line.size() + 2;
      continue;
    }
    SendLine(run, line, &unsent);
  }

  serial->ClosePort(port);
  // What the drain abandoned, and what the host line could not pass on.
  std::size_t undelivered = unsent + serial->QueuedCount(port);
  platform::SerialLine::Undelivered why;
  if (platform::SerialLine* line = run.services.machine != nullptr ? run.services.machine->Line(port) : nullptr) {
    why = line->HandOn();
    undelivered += why.bytes;
  }
  if (undelivered > 0) ReportUndelivered(run, port, undelivered, why);
  console.GotoXY(column, row);
}

}  // namespace hgears
