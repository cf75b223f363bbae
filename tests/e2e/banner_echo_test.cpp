// The caller banner's local echo through the built hgears, with the caller's
// line an inherited socket: on a terminal the caller's names cannot drive the
// sysop's screen, off a terminal standard output is plain UTF-8 text, and a
// terminal without colours gets none.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "door_cycle_support.h"

namespace {

using door_cycle::Board;

constexpr const char* kStart = "1991-12-21 14:05:09";

// A board whose remote ANSI caller's first name holds a screen clear and a
// bell, and whose board name ends in a blink sequence, with COM2 a socket.
class BannerEcho : public ::testing::Test {
 protected:
  BannerEcho() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, line_), 0);
    board.com2 = "fd:" + std::to_string(line_[1]);
    auto settings = hgears::DefaultSettings();
    settings.boardName = "Night Owl \xB0\xB1\xB2\x1b[5m";
    board.WriteSettings(settings);
    board::CallerLine caller;
    caller.firstName = "JO\x07HN\x1b[2J";
    caller.baud = "38400";  // the banner takes a moment at the caller's speed
    board.WriteCaller(caller);
    board.WriteUsers({board::User("JO\x07HN\x1b[2J DOE")});
  }
  ~BannerEcho() override {
    for (int fd : line_) close(fd);
  }
  // The door start, with the caller reading the line meanwhile as a live
  // caller does; what the caller got is in `received`.
  testing_support::ProgramResult Start(bool terminal, std::map<std::string, std::string> env = {}) {
    auto run = board.HgearsRun({"GAP", "C:\\DOORS\\GAME"}, kStart);
    run.terminal = terminal;
    run.env["LANG"] = "C.UTF-8";  // the glyphs below are UTF-8's
    for (const auto& [name, value] : env) run.env[name] = value;
    std::atomic<bool> ended = false;
    received.clear();
    std::thread caller([this, &ended] {
      pollfd ready{line_[0], POLLIN, 0};
      while (!ended) {
        if (poll(&ready, 1, 20) != 1) continue;
        char buffer[512];
        const ssize_t got = read(line_[0], buffer, sizeof buffer);
        if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
      }
    });
    auto result = testing_support::RunProgram(run);
    ended = true;
    caller.join();
    return result;
  }

  Board board;
  std::string received;
  int line_[2] = {-1, -1};
};

// The 80 x 25 cells a terminal shows after the output: cursor addressing,
// line ends, erasing and UTF-8 characters, one a cell; other sequences (SGR
// among them) change no cell.
class TerminalScreen {
 public:
  explicit TerminalScreen(const std::string& output) {
    for (auto& row : cells_) row.fill(" ");
    for (std::size_t i = 0; i < output.size();) {
      const auto byte = static_cast<unsigned char>(output[i]);
      if (byte == 0x1B) {
        i = Sequence(output, i + 1);
      } else if (byte == '\r') {
        column_ = 0, ++i;
      } else if (byte == '\n') {
        row_ = std::min(row_ + 1, 24), ++i;
      } else if (byte < 0x20) {
        ++i;
      } else {
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (column_ == 80) column_ = 0, row_ = std::min(row_ + 1, 24);
        cells_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_++)] =
            output.substr(i, length);
        i += length;
      }
    }
  }
  // The character at a cell (both from 1).
  const std::string& At(int column, int row) const {
    return cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
  }
  std::string Row(int row) const {
    std::string text;
    for (const auto& cell : cells_[static_cast<std::size_t>(row - 1)]) text += cell;
    return text;
  }

 private:
  std::size_t Sequence(const std::string& output, std::size_t i) {
    if (i >= output.size() || output[i] != '[') return i + 1;
    std::vector<int> parameters(1, 0);
    for (++i; i < output.size(); ++i) {
      const char c = output[i];
      if (c >= '0' && c <= '9') {
        parameters.back() = parameters.back() * 10 + (c - '0');
      } else if (c == ';') {
        parameters.push_back(0);
      } else if (c >= 0x40 && c <= 0x7E) {
        Execute(c, parameters);
        return i + 1;
      }
    }
    return i;
  }
  void Execute(char final, const std::vector<int>& p) {
    if (final == 'H' || final == 'f') {
      row_ = std::clamp(std::max(p[0], 1), 1, 25) - 1;
      column_ = std::clamp(p.size() > 1 ? std::max(p[1], 1) : 1, 1, 80) - 1;
    } else if (final == 'J' && p[0] == 2) {
      for (auto& row : cells_) row.fill(" ");
    } else if (final == 'J' || final == 'K') {
      auto& row = cells_[static_cast<std::size_t>(row_)];
      for (std::size_t c = static_cast<std::size_t>(column_); c < row.size(); ++c) row[c] = " ";
      for (std::size_t r = static_cast<std::size_t>(row_) + 1; final == 'J' && r < cells_.size();
           ++r)
        cells_[r].fill(" ");
    }
  }

  std::array<std::array<std::string, 80>, 25> cells_;
  int row_ = 0, column_ = 0;
};

TEST_F(BannerEcho, NamesCannotClearTheSysopsScreen) {
  const auto start = Start(true, {{"TERM", "xterm"}});
  ASSERT_EQ(start.exitCode, 0) << start.output;
  const TerminalScreen screen(start.output);
  EXPECT_NE(screen.Row(4).find("█"), std::string::npos) << screen.Row(4);  // the logo
  EXPECT_EQ(screen.At(5, 10), "┌");
  EXPECT_EQ(screen.At(75, 10), "┐");
  for (int row = 11; row <= 16; ++row) {
    EXPECT_EQ(screen.At(5, row), "│") << row;
    EXPECT_EQ(screen.At(75, row), "│") << row;
  }
  EXPECT_EQ(screen.At(5, 17), "└");
  EXPECT_NE(screen.Row(17).find("[GAP Communications]─┘"), std::string::npos) << screen.Row(17);
  // The box and the echo show the names as text, control bytes as blanks.
  EXPECT_NE(screen.Row(11).find("JO HN [2J DOE from ANYTOWN"), std::string::npos) << screen.Row(11);
  EXPECT_NE(screen.Row(22).find("Night Owl ░▒▓ [5m"), std::string::npos) << screen.Row(22);
  EXPECT_NE(screen.Row(23).find("minutes in this door, JO HN [2J."), std::string::npos)
      << screen.Row(23);
}

bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80             ? 1
                               : (byte & 0xE0) == 0xC0 ? 2
                               : (byte & 0xF0) == 0xE0 ? 3
                               : (byte & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || i + length > text.size() || (length == 2 && byte < 0xC2)) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST_F(BannerEcho, OffATerminalTheOutputIsTheBannerAsText) {
  const auto start = Start(false);
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_TRUE(ValidUtf8(start.output)) << start.output;
  EXPECT_EQ(start.output.find_first_of("\x1b\x07"), std::string::npos) << start.output;
  EXPECT_NE(start.output.find(
                "▄█▀▀██▀▀█▄ ▌ Hatchgear v2.10 of 3/18/1991 - preparing your door, a moment\n"),
            std::string::npos)
      << start.output;
  EXPECT_NE(start.output.find("▌ Night Owl ░▒▓ [5m\n"), std::string::npos) << start.output;
  EXPECT_NE(start.output.find("▌ You will have 55 minutes in this door, JO HN [2J.\n"),
            std::string::npos)
      << start.output;
  // The caller reads the same text, in the banner's own colours.
  EXPECT_NE(received.find("\x1b[1;33mJO HN [2J\x1b[0;36m.\x1b[0m\r\n"), std::string::npos)
      << testing::PrintToString(received);
}

// Every SGR sequence of the output: none may set a colour.
TEST_F(BannerEcho, TerminalWithoutColoursGetsNoColourSequence) {
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  const auto start = Start(true, {{"TERM", "xterm"}, {"NO_COLOR", "1"}});
  ASSERT_EQ(start.exitCode, 0) << start.output;
  EXPECT_NE(TerminalScreen(start.output).Row(21).find("Hatchgear v2.10 of 3/18/1991"), std::string::npos);
  int sequences = 0;
  for (std::sregex_iterator it(start.output.begin(), start.output.end(), sgr), end; it != end; ++it) {
    ++sequences;
    const std::string parameters = (*it)[1];
    std::size_t from = 0;
    while (from <= parameters.size()) {
      const std::size_t to = std::min(parameters.find(';', from), parameters.size());
      const int code = to > from ? std::stoi(parameters.substr(from, to - from)) : 0;
      EXPECT_FALSE((code >= 30 && code <= 49) || (code >= 90 && code <= 107)) << (*it)[0];
      from = to + 1;
    }
  }
  EXPECT_GT(sequences, 0);  // a monochrome screen still has its intensity and reverse
}

// A terminal that cannot place the cursor gets the text as a pipe does.
TEST_F(BannerEcho, DumbTerminalGetsThePlainTranscript) {
  for (const char* term : {"dumb", ""}) {
    SCOPED_TRACE(term);
    const auto start = Start(true, {{"TERM", term}});
    ASSERT_EQ(start.exitCode, 0) << start.output;
    EXPECT_EQ(start.output.find_first_of("\x1b\x07"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("\r\n\u250c\u2500\u2500"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("\r\nJO HN [2J DOE\r\n"), std::string::npos) << start.output;
    EXPECT_NE(start.output.find("Hatchgear v2.10 of 3/18/1991"), std::string::npos) << start.output;
  }
}

}  // namespace
