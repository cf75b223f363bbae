/*
 * Carries a caller's keys and text over a pair of descriptors, raw or through a telnet codec.
 * Input goes from Fill, which reads and decodes a block into pending_, to ReadKey, which takes one
 * key at next_, and on to ReadLine, which edits and echoes a line. Output goes from Write to
 * SendRaw. Either direction can set gone_, which nothing here clears; it ends later sends and
 * fills, though bytes already buffered are still handed out.
 */
#include "node/caller_line.h"

#include "platform/host/descriptor_transfers.h"
#include "platform/host/descriptor_waits.h"
#include "platform/host/stop_signals.h"

namespace hgnode {

namespace {

// A caller that takes none of our bytes for this long is gone.
constexpr std::chrono::seconds kWriteDeadline{60};
constexpr std::size_t kReadBlock = 4096;
// Small enough that a pipe with room for one page never blocks the write.
constexpr std::size_t kWriteBlock = 512;

// At most a second per wait, so that Fill's loop looks at the stop flag again at least that often.
// A deadline already passed gives 0, a poll without waiting.
std::chrono::milliseconds PollMillis(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? std::chrono::milliseconds(0) : std::min(left, std::chrono::milliseconds(1000));
}

}  // namespace

bool StopRequested() { return platform::StopNoted(); }

void InstallStopHandlers() {
  platform::NoteStopSignals();
  platform::IgnoreBrokenPipes();
}

CallerLine::CallerLine(int in, int out, Protocol protocol) : in_(in), out_(out), protocol_(protocol) {
  if (protocol_ == Protocol::kTelnet) telnet_ = std::make_unique<TelnetCodec>();
}

void CallerLine::Start() {
  if (telnet_) SendRaw(telnet_->Opening());
}

// Goes in at next_, ahead of the bytes not yet read, and skips the telnet decoding, since pending_
// holds decoded bytes.
void CallerLine::Prepend(std::string bytes) { pending_.insert(next_, bytes); }

bool CallerLine::SendRaw(std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + kWriteDeadline;
  while (!bytes.empty() && !gone_) {
    platform::DescriptorWait wait{out_, platform::kWritable};
    const platform::WaitEnd ready = platform::WaitForDescriptor(wait, PollMillis(deadline));
    // A signal that is no stop request just repeats the wait; with a stop request the interruption
    // falls through and marks the caller as gone.
    if (ready == platform::WaitEnd::kInterrupted && !StopRequested()) continue;
    if (ready != platform::WaitEnd::kReady ||
        (wait.found & (platform::kFailed | platform::kHungUp | platform::kNotOpen)) != 0) {
      if (ready == platform::WaitEnd::kTimedOut && std::chrono::steady_clock::now() < deadline) continue;
      gone_ = true;
      break;
    }
    const platform::Transfer sent = platform::WriteSome(out_, bytes.substr(0, std::min(bytes.size(), kWriteBlock)));
    if (!sent.Moved()) {
      if (sent.Retry()) continue;
      gone_ = true;
      break;
    }
    bytes.remove_prefix(sent.count);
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

// On true, pending_[next_] is there to take. A wait of 0 still polls once, so bytes already at the
// descriptor are read before kTimeout is given.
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
    platform::DescriptorWait ready{in_, platform::kReadable};
    const platform::WaitEnd waited = platform::WaitForDescriptor(ready, PollMillis(deadline));
    if (waited == platform::WaitEnd::kFailed) {
      gone_ = true;
      continue;
    }
    if (waited != platform::WaitEnd::kReady) {
      if (std::chrono::steady_clock::now() >= deadline) {
        got = Got::kTimeout;
        return false;
      }
      continue;
    }
    char block[kReadBlock];
    // This got hides the out parameter; a failed read sets gone_, and the top of the loop then
    // reports kGone.
    const platform::Transfer got = platform::ReadSome(in_, block);
    if (got.Retry()) continue;
    if (!got.Moved()) {
      gone_ = true;
      continue;
    }
    if (telnet_) {
      telnet_->Receive(std::string_view(block, got.count), pending_);
      const std::string answer = telnet_->TakeOutput();
      if (!answer.empty()) SendRaw(answer);
    } else {
      pending_.assign(block, got.count);
    }
  }
  return true;
}

// Drops an LF or NUL that still belongs to the last Enter, as ReadKey would: once the CR of CR LF
// "abc" has been read, the rest is "abc".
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
    // Kept between calls, so an LF that arrives in a later block is still dropped. It is set after
    // the test above, so CR LF LF gives two Enters.
    afterCr_ = c == '\r';
    if (follower) continue;
    key = c == '\n' ? '\r' : c;
    return Got::kKey;
  }
}

// wait limits the pause before each key, until the whole line. On a timeout or a lost caller, line
// keeps what was typed so far.
CallerLine::Got CallerLine::ReadLine(std::string& line, std::size_t maxLength, Echo echo,
                                     std::chrono::milliseconds wait, std::chrono::steady_clock::time_point until) {
  line.clear();
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return Got::kTimeout;
    // The cast cuts off part milliseconds, and the added one makes up for it: with 0.4 ms left the
    // wait is 1 ms, not 0.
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
    // A full line ignores further characters, but Enter and backspace are handled above and still
    // work.
    if (byte < 0x20 || byte > 0x7E || line.size() >= maxLength) continue;
    line.push_back(key);
    if (echo == Echo::kShown) Write(std::string_view(&key, 1));
  }
}

}  // namespace hgnode
