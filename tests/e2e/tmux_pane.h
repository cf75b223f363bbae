#pragma once
// A real terminal for the built programs: a tmux pane of a server of our own,
// its socket in a temporary directory that goes with it. What the pane shows
// is read back through capture-pane.

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tmux_test {

// Whether tmux is installed (the tests skip without it).
bool HaveTmux();
// Single-quoted for sh.
std::string Quoted(const std::string& text);
// What the command writes to standard output.
std::string Shell(const std::string& command);

class TmuxPane {
 public:
  // `command` runs in a pane of the given size.
  explicit TmuxPane(const std::string& command, int columns = 80, int rows = 25);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // tmux key names ("Enter", "Up F1", "Escape").
  void Keys(const std::string& keys);
  // Text typed as it is.
  void Text(const std::string& text);
  // Text pasted as tmux pastes a buffer (its line ends as CR), all at once.
  void Paste(const std::string& text);
  // The window's new size; the program in the pane gets SIGWINCH.
  void Resize(int columns, int rows);
  // Whether the program in the pane has the terminal's mouse reports on
  // (every motion, SGR encoding).
  std::string MouseModes();

  // The rows as the terminal shows them (UTF-8; trailing blanks trimmed).
  std::vector<std::string> Rows();
  // The text of `length` cells from a column of a row (both from 1); a cell
  // holds one character, which may take several bytes of UTF-8.
  std::string At(int column, int row, std::size_t length);
  // The whole pane as capture-pane gives it.
  std::string Screen();
  // Waits (up to ten seconds) until the text stands at its place.
  bool WaitFor(int column, int row, const std::string& text);
  // Waits (up to ten seconds) until the text stands anywhere in the pane.
  bool WaitForText(const std::string& text);

 private:
  std::string Tmux(const std::string& arguments);
  testing_support::TempDir socketDir_;
  std::string socket_;
  int rows_;
};

}  // namespace tmux_test
