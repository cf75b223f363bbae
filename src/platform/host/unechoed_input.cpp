/*
 * Turns the terminal's echo off for one line, using modes saved beforehand. The prepare call must
 * succeed first, since the read and the signal handler both write back that one saved copy.
 */
#include "platform/host/unechoed_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

termios savedModes{};
volatile sig_atomic_t echoOff = 0;

void RestoreEchoAndDie(int signal) {
  if (echoOff != 0) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

bool PrepareUnechoedInput() {
  if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &savedModes) != 0) return false;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, RestoreEchoAndDie);
  return true;
}

std::optional<std::string> ReadUnechoedLine(std::istream& in) {
  termios quiet = savedModes;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // Set before the echo goes off and cleared after it is back, so a signal at either edge still
  // restores it.
  echoOff = 1;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  std::string line;
  const bool got = static_cast<bool>(std::getline(in, line));
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  echoOff = 0;
  if (!got) return std::nullopt;
  return line;
}

}  // namespace platform
