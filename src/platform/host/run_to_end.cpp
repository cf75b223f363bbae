#include "platform/host/run_to_end.h"

#include <string>

#include "platform/host/no_file_reason.h"
#include "platform/host/run_ended.h"

namespace platform {

namespace {

// A path from a command line or a host file may hold control bytes: shown
// as blanks, they can neither add a line to the log nor act on the screen.
std::string Blanked(std::string text) {
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return text;
}

// The runtime error is a console line of its own below everything on the
// screen, also when the run stopped halfway through a line (a status box line
// written without its line end), so that it covers nothing; the line after it
// says what the error means and where it happened.
void ReportFailure(Console& console, const IoFailure& failure) {
  console.StartLineBelowScreen();
  console.MarkFatalMessage();
  console.WriteLine(Blanked(failure.Message()));
  console.WriteLine(Blanked(failure.Explanation() + FailureCause(failure)));
  if (!failure.hint.empty()) console.WriteLine(Blanked(failure.hint));
}

// Runs the exit hooks; an I/O-error stop inside a hook is reported like one
// in the body and gives the exit code when the run had none of its own.
void EndRun(Console& console, ExitHooks& exitHooks, int& code) {
  try {
    exitHooks.RunAll();
  } catch (const IoFailure& failure) {
    ReportFailure(console, failure);
    if (code == 0) code = failure.DosError();
  } catch (const RunEnded& ended) {
    if (code == 0) code = ended.code;
  } catch (...) {
    console.Finish();
    throw;
  }
  console.Finish();
}

}  // namespace

int RunToEnd(Console& console, ExitHooks& exitHooks, const std::function<void()>& body) {
  int code = 0;
  try {
    body();
  } catch (const IoFailure& failure) {
    ReportFailure(console, failure);
    code = failure.DosError();
  } catch (const RunEnded& ended) {
    code = ended.code;
  } catch (...) {
    int ignored = 0;
    EndRun(console, exitHooks, ignored);
    throw;
  }
  EndRun(console, exitHooks, code);
  return code;
}

}  // namespace platform
