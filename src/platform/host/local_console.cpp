#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/host/console.h"
#include "platform/host/output_streams.h"
#include "platform/host/signal_restores.h"
#include "platform/host/terminal_presenter.h"
#include "platform/pc/video_bios_model.h"
#include "platform/host/window_size.h"

namespace platform {

namespace {

// Standard error shows what the transcript on standard output does not reach,
// unless both are the same file, pipe or terminal, where a copy would show
// the line twice.
bool ErrorsNeedACopy() {
  struct stat output {}, errors {};
  if (::fstat(2, &errors) != 0) return false;
  if (::fstat(1, &output) != 0) return true;
  return output.st_dev != errors.st_dev || output.st_ino != errors.st_ino;
}

// Whether TERM names a terminal that can place the cursor: set, not empty and
// not "dumb".
bool TermPlacesCursor(const char* term) {
  return term != nullptr && term[0] != '\0' && std::string_view(term) != "dumb";
}

// A notice word-wrapped to the window's width, each line ended by CR LF, so
// that the terminal never breaks a word.
std::string Wrapped(std::string_view notice, int width) {
  std::string out;
  std::size_t lineLength = 0;
  for (std::size_t at = 0; at < notice.size();) {
    if (notice[at] == '\n') {
      out += "\r\n";
      lineLength = 0;
      ++at;
      continue;
    }
    if (notice[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = notice.find_first_of(" \n", at);
    if (end == std::string_view::npos) end = notice.size();
    const std::string_view word = notice.substr(at, end - at);
    if (lineLength > 0 && lineLength + 1 + word.size() > static_cast<std::size_t>(width)) {
      out += "\r\n";
      lineLength = 0;
    }
    if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    at = end;
  }
  return out + "\r\n";
}

class ProcessConsole : public LocalConsole, public ScreenWindow {
 public:
  ProcessConsole()
      : output_(1),
        bios_(TerminalHasNoColours(std::getenv("TERM"), std::getenv("NO_COLOR"))),
        display_(DetectVideo(bios_)),
        presenter_(output_, display_.State().monochrome, ProcessCharset()),
        console_(display_, output_, ProcessCharset()),
        colourRestore_(GiveColoursBack, nullptr, this) {
    // A reader of standard output that goes away (`hgears ... | head`) must
    // not kill the run halfway through a door start: writes then fail with
    // EPIPE and the output stream drops the rest.
    std::signal(SIGPIPE, SIG_IGN);
    if (drawable_) console_.SetWindow(this);
    Show(drawable_ && HoldsScreen(TerminalWindowSize(1)) ? View::kScreen : View::kTranscript);
    if (ErrorsNeedACopy()) {
      errors_.emplace(2);
      console_.SetErrorStream(&*errors_);
    }
  }
  ~ProcessConsole() override {
    console_.Flush();
    // The screen stays; only the colours go back to the terminal's own for
    // whatever runs next.
    if (view_ == View::kScreen) output_.Write("\x1b[0m");
  }

  Console& GetConsole() override { return console_; }
  Display& GetDisplay() override { return display_; }
  std::string Output() const override { return {}; }
  void Redraw() override {
    if (view_ == View::kTranscript) return;
    if (notice_) {
      Show(HoldsScreen(TerminalWindowSize(1)) ? View::kScreen : View::kNotice);
    } else {
      Show(View::kScreen);
    }
  }

  void HoldScreen(Notice notice) override {
    notice_ = std::move(notice);
    watch_.emplace();
    const View view = HoldsScreen(TerminalWindowSize(1)) ? View::kScreen : View::kNotice;
    if (view != view_) Show(view);
  }
  void ReleaseScreen() override {
    notice_ = nullptr;
    watch_.reset();
    if (view_ == View::kNotice) Show(View::kTranscript);
  }
  bool ScreenShown() const override { return view_ != View::kNotice; }

 private:
  // What the terminal shows: the screen, the transcript of the console lines,
  // or a notice in place of a screen its window cannot hold.
  enum class View { kScreen, kTranscript, kNotice };

  // Shows the view anew, a screen or a notice from a clear terminal.
  void Show(View view) {
    view_ = view;
    screenShown_ = view == View::kScreen;
    display_.SetPresenter(view == View::kScreen ? &presenter_ : nullptr);
    console_.SetTranscript(view == View::kTranscript);
    if (view == View::kScreen) {
      presenter_.Invalidate();
      display_.Refresh();
    } else if (view == View::kNotice) {
      const WindowSize size = TerminalWindowSize(1).value_or(WindowSize{Screen::kColumns, Screen::kRows});
      output_.Write("\x1b[0m\x1b[H\x1b[2J" + Wrapped(notice_(size), size.columns));
    }
  }

  // A signal that ends or stops the process leaves the terminal in its own
  // colours too, as the normal end does, with the cursor below the screen.
  static void GiveColoursBack(void* context) {
    auto* console = static_cast<ProcessConsole*>(context);
    if (!console->screenShown_) return;
    char below[16];
    const std::size_t size = console->presenter_.LeaveScreenBytes(below);
    [[maybe_unused]] ssize_t written = write(1, "\x1b[0m", 4);
    written = write(1, below, size);
  }

  FdOutputStream output_;
  std::optional<FdOutputStream> errors_;
  HostVideoBios bios_;
  Display display_;
  TerminalPresenter presenter_;
  Console console_;
  const bool drawable_ = output_.IsTerminal() && TermPlacesCursor(std::getenv("TERM"));
  View view_ = View::kTranscript;
  volatile std::sig_atomic_t screenShown_ = 0;  // read by the signal restore
  Notice notice_;
  std::optional<WindowChangeWatch> watch_;
  SignalRestore colourRestore_;
};

class TestConsole : public LocalConsole {
 public:
  explicit TestConsole(Charset charset)
      : display_(VideoState{0xB800, false, false}), console_(display_, output_, charset) {}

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

std::unique_ptr<LocalConsole> LocalConsole::ForTest(Charset charset) { return std::make_unique<TestConsole>(charset); }

}  // namespace platform
