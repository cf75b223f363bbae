#pragma once
// The bytes of a door log, whether the file holds the text itself or, as
// logrotate leaves older logs, the text gzip-compressed (one or more gzip
// members, told by their first two bytes, whatever the file's name).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/host/file_system.h"

namespace hgearlog {

// A compressed log that cannot be read to its end: damaged, cut short, or
// with bytes after its last member that begin no other.
struct DamagedLog : std::runtime_error {
  DamagedLog(std::string path, const std::string& what)
      : std::runtime_error(what), path(std::move(path)) {}
  std::string path;
};

class LogSource {
 public:
  explicit LogSource(platform::File file);
  // The bytes of the text of `whole` from `from` up to `to`, read apart from
  // it and from any other slice of it (a compressed log is inflated again
  // from its start); `whole` is to outlive it.
  LogSource(LogSource& whole, std::uint64_t from, std::uint64_t to);
  ~LogSource();
  LogSource(LogSource&&) noexcept;
  LogSource& operator=(LogSource&&) = delete;
  LogSource(const LogSource&) = delete;
  LogSource& operator=(const LogSource&) = delete;

  // Up to `size` bytes of the log's text; 0 at its end. A read that fails is
  // the I/O-error stop; a damaged compressed log throws DamagedLog.
  std::size_t Read(char* buffer, std::size_t size);
  const std::string& PathText() const { return file_.PathText(); }
  bool Compressed() const;
  // For a log that is not compressed: its first `headBytes` and last
  // `tailBytes` bytes and its size, read where they lie, leaving the place
  // of Read alone. False, with nothing read, for a compressed log.
  bool ReadEnds(std::string& head, std::string& tail, std::uint64_t& size, std::size_t headBytes,
                std::size_t tailBytes);
  // Back to the log's first byte, to read it again.
  void Rewind();
  void Close() { file_.Close(); }

 private:
  struct Inflater;
  // Up to `size` bytes of the file: a slice reads them where it has got to.
  std::size_t ReadInput(void* buffer, std::size_t size);
  std::size_t ReadText(char* buffer, std::size_t size);

  platform::File file_;
  LogSource* whole_ = nullptr;  // for a slice, whose file it reads
  std::uint64_t inputAt_ = 0;   // for a slice, where in the file it has got to
  std::uint64_t textAt_ = 0, textFrom_ = 0, textTo_ = ~std::uint64_t{0};
  std::unique_ptr<Inflater> inflater_;  // for a compressed log
  std::string head_;                     // the bytes read to tell which kind, not yet handed out
  std::size_t headAt_ = 0;
  bool told_ = false;
};

}  // namespace hgearlog
