/*
 * Runs a program in a tmux pane of a given size, types into it and reads back the characters it
 * shows. The constructor starts a session on the pane's own socket and the destructor ends that
 * server. Each action becomes one shell command line, built by Tmux and run by Shell. Reads go
 * from Screen through Rows to At, and the waits poll them because the program draws in its own
 * time.
 */
#include "tmux_pane.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

namespace tmux_test {

namespace {

// Polls `done` every 50 ms, for ten seconds at most.
template <typename Done>
bool Poll(Done done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

bool HaveTmux() {
  return !Shell("command -v tmux").empty();
}

// A quote inside the text closes the quoting, stands escaped, and opens it again: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Only standard output comes back; the exit status is dropped, and a pipe that cannot be opened
// gives an empty string.
std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    std::size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      output.append(buffer.data(), got);
    pclose(pipe);
  }
  return output;
}

TmuxPane::TmuxPane(const std::string& command, int columns, int rows)
    : socket_(socketDir_ / "tmux"), rows_(rows) {
  Tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -s pane " + Quoted(command));
}

TmuxPane::~TmuxPane() {
  Tmux("kill-server");
}

// Left unquoted so the shell splits several key names into separate arguments; Text sends its
// string literally with -l.
void TmuxPane::Keys(const std::string& keys) {
  Tmux("send-keys -t pane " + keys);
}

void TmuxPane::Text(const std::string& text) {
  Tmux("send-keys -t pane -l " + Quoted(text));
}

void TmuxPane::Paste(const std::string& text) {
  const std::string buffer = socketDir_ / "paste";
  testing_support::WriteFile(buffer, text);
  Tmux("load-buffer " + Quoted(buffer));
  Tmux("paste-buffer -d -t pane");
}

void TmuxPane::Resize(int columns, int rows) {
  // Rows sizes its result by this, so it must follow the window.
  rows_ = rows;
  Tmux("resize-window -t pane -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxPane::MouseModes() {
  return Tmux("display-message -p -t pane '#{mouse_any_flag}#{mouse_sgr_flag}'");
}

std::vector<std::string> TmuxPane::Rows() {
  std::vector<std::string> rows;
  const std::string text = Screen();
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(text.substr(start, end - start));
  // Pads with empty rows, so At may index rows 1 to rows_ even when the capture came back empty.
  rows.resize(static_cast<std::size_t>(rows_));
  return rows;
}

std::string TmuxPane::At(int column, int row, std::size_t length) {
  const std::string line = Rows()[static_cast<std::size_t>(row - 1)];
  std::vector<std::string> cells;
  for (unsigned char c : line) {
    // UTF-8 continuation bytes join the cell before them: "│ab" is five bytes but three cells, so
    // column 2 is "a".
    if ((c & 0xC0) == 0x80 && !cells.empty()) {
      cells.back().push_back(static_cast<char>(c));
    } else {
      cells.emplace_back(1, static_cast<char>(c));
    }
  }
  std::string text;
  for (std::size_t i = static_cast<std::size_t>(column - 1);
       i < static_cast<std::size_t>(column - 1) + length; ++i)
    text += i < cells.size() ? cells[i] : " ";
  return text;
}

std::string TmuxPane::Screen() {
  return Tmux("capture-pane -p -t pane");
}

bool TmuxPane::WaitFor(int column, int row, const std::string& text) {
  std::size_t cells = 0;  // the text's characters, not its bytes
  for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
  if (Poll([&] { return At(column, row, cells) == text; })) return true;
  // Marks the test failed without stopping it, so callers check the result.
  ADD_FAILURE() << "\"" << text << "\" not at " << column << "," << row << "; the screen:\n"
                << Screen();
  return false;
}

bool TmuxPane::WaitForText(const std::string& text) {
  if (Poll([&] { return Screen().find(text) != std::string::npos; })) return true;
  ADD_FAILURE() << "\"" << text << "\" not shown; the screen:\n" << Screen();
  return false;
}

std::string TmuxPane::Tmux(const std::string& arguments) {
  return Shell("tmux -S " + Quoted(socket_) + " " + arguments + " 2>/dev/null");
}

}  // namespace tmux_test
