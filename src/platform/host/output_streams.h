#pragma once
// Output streams: a file descriptor (standard output of the process) and a
// string (tests; it can pretend to be a terminal).

#include <string>
#include <string_view>

#include "platform/host/console.h"

namespace platform {

class FdOutputStream : public OutputStream {
 public:
  explicit FdOutputStream(int fd);
  bool IsTerminal() const override { return terminal_; }
  // Writes everything, retrying short writes and interruptions; once the
  // descriptor fails for good (a closed pipe) further output is dropped.
  void Write(std::string_view bytes) override;

 private:
  int fd_;
  bool terminal_;
  bool failed_ = false;
};

class StringOutputStream : public OutputStream {
 public:
  explicit StringOutputStream(bool terminal = false) : terminal_(terminal) {}
  bool IsTerminal() const override { return terminal_; }
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  bool terminal_;
  std::string text_;
};

}  // namespace platform
