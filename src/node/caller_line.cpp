#include "node/caller_line.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace hgnode {

namespace {

volatile sig_atomic_t gStop = 0;
void OnStop(int) { gStop = 1; }

// A caller that takes none of our bytes for this long is gone.
constexpr std::chrono::seconds kWriteDeadline{60};
constexpr std::size_t kReadBlock = 4096;
// Small enough that a pipe with room for one page never blocks the write.
constexpr std::size_t kWriteBlock = 512;

int PollMillis(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1000));
}

}  // namespace

bool StopRequested() { return gStop != 0; }

void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

CallerLine::CallerLine(int in, int out, Protocol protocol) : in_(in), out_(out), protocol_(protocol) {
  if (protocol_ == Protocol::kTelnet) telnet_ = std::make_unique<TelnetCodec>();
}

void CallerLine::Start() {
  if (telnet_) SendRaw(telnet_->Opening());
}

void CallerLine::Prepend(std::string bytes) { pending_.insert(next_, bytes); }

bool CallerLine::SendRaw(std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + kWriteDeadline;
  while (!bytes.empty() && !gone_) {
    pollfd wait{out_, POLLOUT, 0};
    const int ready = ::poll(&wait, 1, PollMillis(deadline));
    if (ready < 0 && errno == EINTR && !StopRequested()) continue;
    if (ready <= 0 || (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      if (ready == 0 && std::chrono::steady_clock::now() < deadline) continue;
      gone_ = true;
      break;
    }
    const ssize_t sent = ::write(out_, bytes.data(), std::min(bytes.size(), kWriteBlock));
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      gone_ = true;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return !gone_;
}

bool CallerLine::Write(std::string_view text) {
  std::string bytes;
  for (const char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  if (!telnet_) return SendRaw(bytes);
  telnet_->Send(bytes);
  return SendRaw(telnet_->TakeOutput());
}

bool CallerLine::Fill(std::chrono::milliseconds wait, Got& got) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (next_ >= pending_.size()) {
    pending_.clear();
    next_ = 0;
    if (gone_ || StopRequested()) {
      got = Got::kGone;
      return false;
    }
    // Telnet commands alone are no key: a stream of them never keeps the
    // wait from ending.
    if (std::chrono::steady_clock::now() >= deadline && wait.count() > 0) {
      got = Got::kTimeout;
      return false;
    }
    pollfd ready{in_, POLLIN, 0};
    const int count = ::poll(&ready, 1, PollMillis(deadline));
    if (count < 0 && errno != EINTR) {
      gone_ = true;
      continue;
    }
    if (count <= 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        got = Got::kTimeout;
        return false;
      }
      continue;
    }
    char block[kReadBlock];
    const ssize_t size = ::read(in_, block, sizeof block);
    if (size < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (size <= 0) {
      gone_ = true;
      continue;
    }
    if (telnet_) {
      telnet_->Receive(std::string_view(block, static_cast<std::size_t>(size)), pending_);
      const std::string answer = telnet_->TakeOutput();
      if (!answer.empty()) SendRaw(answer);
    } else {
      pending_.assign(block, static_cast<std::size_t>(size));
    }
  }
  return true;
}

std::string CallerLine::TakeBuffered() {
  std::string rest = next_ < pending_.size() ? pending_.substr(next_) : std::string{};
  pending_.clear();
  next_ = 0;
  if (afterCr_ && !rest.empty() && (rest.front() == '\n' || rest.front() == '\0')) rest.erase(0, 1);
  afterCr_ = false;
  return rest;
}

CallerLine::Got CallerLine::ReadKey(std::chrono::milliseconds wait, char& key) {
  for (;;) {
    Got got = Got::kKey;
    if (!Fill(wait, got)) return got;
    const char c = pending_[next_++];
    // CR LF and CR NUL are one Enter; so is a lone LF, as a raw client on a
    // line-mode terminal sends it.
    const bool follower = afterCr_ && (c == '\n' || c == '\0');
    afterCr_ = c == '\r';
    if (follower) continue;
    key = c == '\n' ? '\r' : c;
    return Got::kKey;
  }
}

CallerLine::Got CallerLine::ReadLine(std::string& line, std::size_t maxLength, Echo echo,
                                     std::chrono::milliseconds wait, std::chrono::steady_clock::time_point until) {
  line.clear();
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return Got::kTimeout;
    const auto left = until == std::chrono::steady_clock::time_point::max()
                          ? wait
                          : std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(until - now) +
                                               std::chrono::milliseconds(1));
    char key = 0;
    const Got got = ReadKey(left, key);
    if (got != Got::kKey) return got;
    if (key == '\r') {
      Write("\n");
      return Got::kKey;
    }
    if (key == '\b' || key == 0x7F) {
      if (!line.empty()) {
        line.pop_back();
        if (echo == Echo::kShown) Write("\b \b");
      }
      continue;
    }
    const auto byte = static_cast<unsigned char>(key);
    if (byte < 0x20 || byte > 0x7E || line.size() >= maxLength) continue;
    line.push_back(key);
    if (echo == Echo::kShown) Write(std::string_view(&key, 1));
  }
}

}  // namespace hgnode
