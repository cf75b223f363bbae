#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>

#include "platform/console.h"
#include "platform/output_streams.h"
#include "platform/signal_restores.h"
#include "platform/terminal_presenter.h"
#include "platform/video_bios_model.h"

namespace platform {

namespace {

// Standard error shows what standard output does not: off a terminal, unless
// both are the same file or pipe, where a copy would show the line twice.
bool ErrorsNeedACopy(bool outputIsTerminal) {
  struct stat output {}, errors {};
  if (outputIsTerminal || ::fstat(2, &errors) != 0) return false;
  if (::fstat(1, &output) != 0) return true;
  return output.st_dev != errors.st_dev || output.st_ino != errors.st_ino;
}

class ProcessConsole : public LocalConsole {
 public:
  ProcessConsole()
      : output_(1),
        bios_(TerminalHasNoColours(std::getenv("TERM"), std::getenv("NO_COLOR"))),
        display_(DetectVideo(bios_)),
        presenter_(output_, display_.State().monochrome),
        console_(display_, output_),
        colourRestore_(GiveColoursBack, nullptr, this) {
    // A reader of standard output that goes away (`hgears ... | head`) must
    // not kill the run halfway through a door start: writes then fail with
    // EPIPE and the output stream drops the rest.
    std::signal(SIGPIPE, SIG_IGN);
    if (output_.IsTerminal()) display_.SetPresenter(&presenter_);
    if (ErrorsNeedACopy(output_.IsTerminal())) {
      errors_.emplace(2);
      console_.SetErrorStream(&*errors_);
    }
  }
  ~ProcessConsole() override {
    console_.Flush();
    // The screen stays; only the colours go back to the terminal's own for
    // whatever runs next.
    if (output_.IsTerminal()) output_.Write("\x1b[0m");
  }

  Console& GetConsole() override { return console_; }
  Display& GetDisplay() override { return display_; }
  std::string Output() const override { return {}; }
  void Redraw() override {
    if (!output_.IsTerminal()) return;
    presenter_.Invalidate();
    display_.Refresh();
  }

 private:
  // A signal that ends or stops the process leaves the terminal in its own
  // colours too, as the normal end does.
  static void GiveColoursBack(void* context) {
    if (!static_cast<ProcessConsole*>(context)->terminal_) return;
    [[maybe_unused]] const ssize_t written = write(1, "\x1b[0m", 4);
  }

  FdOutputStream output_;
  std::optional<FdOutputStream> errors_;
  HostVideoBios bios_;
  Display display_;
  TerminalPresenter presenter_;
  Console console_;
  bool terminal_ = output_.IsTerminal();
  SignalRestore colourRestore_;
};

class TestConsole : public LocalConsole {
 public:
  TestConsole() : display_(VideoState{0xB800, false, false}), console_(display_, output_) {}

  Console& GetConsole() override { return console_; }
  Display& GetDisplay() override { return display_; }
  std::string Output() const override { return output_.Text(); }
  void Redraw() override {}

 private:
  StringOutputStream output_;
  Display display_;
  Console console_;
};

}  // namespace

std::unique_ptr<LocalConsole> LocalConsole::ForProcess() { return std::make_unique<ProcessConsole>(); }

std::unique_ptr<LocalConsole> LocalConsole::ForTest() { return std::make_unique<TestConsole>(); }

}  // namespace platform
