/*
 * Hands out a log's text in order, looking at the first block once to choose between passing the
 * file's bytes through and inflating them as gzip. Read keeps to the range textFrom_ to textTo_
 * and counts the place in the text, ReadText yields plain or inflated bytes, and ReadInput fetches
 * raw bytes from the own file or, for a slice, from the whole log's. Compressed is true only once
 * a read has met the gzip bytes, so a compressed log must be read from before slices of it are
 * made.
 */
#include "logrep/log_source.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace hgearlog {
namespace {

constexpr unsigned char kGzipMagic[2] = {0x1F, 0x8B};
constexpr std::size_t kInputBlock = 64 * 1024;

}  // namespace

// Lives behind a pointer because zlib's inner state points back at its z_stream, which must keep
// its address when the LogSource is moved.
struct LogSource::Inflater {
  z_stream stream{};
  std::vector<unsigned char> input = std::vector<unsigned char>(kInputBlock);
  bool inputEnded = false;   // the file has no more bytes
  bool memberEnded = false;  // the last member read ended properly
  bool finished = false;

  Inflater() {
    // 15 + 16: gzip framing only, with the largest window.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream); }
};

LogSource::LogSource(platform::File file) : file_(std::move(file)) {}

LogSource::LogSource(LogSource& whole, std::uint64_t from, std::uint64_t to)
    : file_(-1, whole.PathText()), whole_(&whole), textFrom_(from), textTo_(to) {
  if (!whole.Compressed()) {
    // The text is the file's bytes: the slice starts where its text does.
    told_ = true;
    // With both places at the slice's start, Read skips nothing. As told_ is already set, a slice
    // whose text happens to begin with the gzip bytes is not taken for a compressed log.
    inputAt_ = textAt_ = from;
  }
}

std::size_t LogSource::ReadInput(void* buffer, std::size_t size) {
  if (whole_ == nullptr) return file_.Read(buffer, size);
  const std::size_t got = whole_->file_.ReadAt(buffer, size, inputAt_);
  inputAt_ += got;
  return got;
}
// Defined here, where Inflater is a complete type, as unique_ptr needs it to be for deletion.
LogSource::~LogSource() = default;
LogSource::LogSource(LogSource&&) noexcept = default;

bool LogSource::Compressed() const { return inflater_ != nullptr; }

bool LogSource::ReadEnds(std::string& head, std::string& tail, std::uint64_t& size, std::size_t headBytes,
                         std::size_t tailBytes) {
  unsigned char magic[2] = {0, 0};
  if (file_.ReadAt(magic, 2, 0) == 2 && std::memcmp(magic, kGzipMagic, 2) == 0) return false;
  size = file_.Size();
  head.resize(std::min<std::uint64_t>(headBytes, size));
  head.resize(file_.ReadAt(head.data(), head.size(), 0));
  // For 100 bytes and a tail of 30 the tail begins at 70; a log shorter than the tail is given
  // whole, so head and tail may overlap.
  const std::uint64_t tailAt = size > tailBytes ? size - tailBytes : 0;
  tail.resize(static_cast<std::size_t>(size - tailAt));
  tail.resize(file_.ReadAt(tail.data(), tail.size(), tailAt));
  return true;
}

void LogSource::Rewind() {
  file_.Seek(0);
  textAt_ = 0;
  inflater_.reset();
  head_.clear();
  headAt_ = 0;
  told_ = false;
}

std::size_t LogSource::Read(char* buffer, std::size_t size) {
  // A slice of a compressed log goes through the text before it.
  if (textAt_ < textFrom_) {
    std::vector<char> skipped(kInputBlock);
    while (textAt_ < textFrom_) {
      const std::size_t got =
          ReadText(skipped.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kInputBlock, textFrom_ - textAt_)));
      if (got == 0) return 0;
      textAt_ += got;
    }
  }
  // A slice from 100 to 250 that stands at 200 gets at most 50 bytes of a larger request, then 0
  // as at a log's end.
  const std::size_t got = ReadText(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(size, textTo_ - textAt_)));
  textAt_ += got;
  return got;
}

std::size_t LogSource::ReadText(char* buffer, std::size_t size) {
  if (size == 0) return 0;
  if (!told_) {
    told_ = true;
    head_.resize(kInputBlock);
    head_.resize(ReadInput(head_.data(), head_.size()));
    if (head_.size() >= 2 && std::memcmp(head_.data(), kGzipMagic, 2) == 0) {
      inflater_ = std::make_unique<Inflater>();
      std::memcpy(inflater_->input.data(), head_.data(), head_.size());
      inflater_->stream.next_in = inflater_->input.data();
      inflater_->stream.avail_in = static_cast<uInt>(head_.size());
      head_.clear();
    }
  }
  if (!inflater_) {
    if (headAt_ < head_.size()) {
      const std::size_t n = std::min(size, head_.size() - headAt_);
      std::memcpy(buffer, head_.data() + headAt_, n);
      headAt_ += n;
      // Frees the block; with head_ empty, later reads go straight into the caller's buffer.
      if (headAt_ == head_.size()) std::string().swap(head_);
      return n;
    }
    return ReadInput(buffer, size);
  }
  Inflater& z = *inflater_;
  z_stream& s = z.stream;
  s.next_out = reinterpret_cast<Bytef*>(buffer);
  // zlib counts in 32 bits, so a huge request is cut to 1 GiB and comes back short.
  s.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
  while (s.avail_out > 0 && !z.finished) {
    if (s.avail_in == 0 && !z.inputEnded) {
      const std::size_t got = ReadInput(z.input.data(), z.input.size());
      z.inputEnded = got == 0;
      s.next_in = z.input.data();
      s.avail_in = static_cast<uInt>(got);
    }
    if (s.avail_in == 0 && z.inputEnded) {
      // Running out of input is a proper end only between members.
      if (!z.memberEnded) throw DamagedLog(PathText(), "the compressed log ends before its end");
      z.finished = true;
      break;
    }
    if (z.memberEnded) {
      // More bytes after a whole member: another member, or damage.
      if (s.next_in[0] != kGzipMagic[0] || (s.avail_in > 1 && s.next_in[1] != kGzipMagic[1]))
        throw DamagedLog(PathText(), "the compressed log has bytes after its end");
      // Keeps the input not yet used, so the next member's text goes on filling the same buffer.
      inflateReset(&s);
      z.memberEnded = false;
    }
    const int result = inflate(&s, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      z.memberEnded = true;
    } else if (result == Z_BUF_ERROR) {
      // No progress possible with what is there: more input is needed.
      if (s.avail_in != 0) throw DamagedLog(PathText(), "the compressed log is damaged");
    } else if (result != Z_OK) {
      throw DamagedLog(PathText(), s.msg != nullptr ? std::string("the compressed log is damaged (") + s.msg + ")"
                                                    : std::string("the compressed log is damaged"));
    }
  }
  return static_cast<std::size_t>(reinterpret_cast<char*>(s.next_out) - buffer);
}

}  // namespace hgearlog
