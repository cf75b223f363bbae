#pragma once
// The caller's line while the front end talks to the caller itself (the
// log-in, the menu): keys and lines read with a deadline, texts written
// with a deadline, telnet spoken or not. Whatever the caller sends, nothing
// here waits longer than it was told to or keeps more than a line.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "node/telnet_codec.h"

namespace hgnode {

enum class Protocol { kTelnet, kRlogin };

// Set by the stop signals (SIGTERM, SIGHUP, SIGINT): every wait ends.
bool StopRequested();
void InstallStopHandlers();

class CallerLine {
 public:
  CallerLine(int in, int out, Protocol protocol);

  // The telnet opening (nothing for rlogin).
  void Start();
  // Bytes the caller sent before the line was ours (after the rlogin
  // handshake): read first.
  void Prepend(std::string bytes);

  // The text with "\n" sent as CR LF. False when the caller is gone or does
  // not take our bytes within the write deadline.
  bool Write(std::string_view text);

  enum class Got { kKey, kTimeout, kGone };
  // One key; Enter (CR, CR LF, CR NUL or LF) is '\r'.
  Got ReadKey(std::chrono::milliseconds wait, char& key);
  enum class Echo { kShown, kHidden };
  // A line of printable characters, at most `maxLength` kept (the rest of
  // what is typed is dropped), backspace honoured; `wait` is the longest
  // pause between two keys, and the line is over (kTimeout) at `until`
  // however busily the caller types.
  Got ReadLine(std::string& line, std::size_t maxLength, Echo echo, std::chrono::milliseconds wait,
               std::chrono::steady_clock::time_point until = std::chrono::steady_clock::time_point::max());

  // The caller's bytes read from the connection but not yet taken as keys
  // (typed ahead at the menu), telnet's commands already out; the line
  // keeps none of them afterwards. The LF or NUL of an Enter whose CR was
  // the last key taken is no byte of its own.
  std::string TakeBuffered();

  bool Gone() const { return gone_; }
  Protocol Kind() const { return protocol_; }
  TelnetCodec* Telnet() const { return telnet_.get(); }
  int In() const { return in_; }
  int Out() const { return out_; }

 private:
  bool Fill(std::chrono::milliseconds wait, Got& got);
  bool SendRaw(std::string_view bytes);

  int in_;
  int out_;
  Protocol protocol_;
  std::unique_ptr<TelnetCodec> telnet_;
  std::string pending_;
  std::size_t next_ = 0;
  bool afterCr_ = false;
  bool gone_ = false;
};

}  // namespace hgnode
