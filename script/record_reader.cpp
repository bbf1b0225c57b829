// Records cut out of pieces of 64 KiB, the rest of a piece kept for the next.
#include "script/record_reader.h"

#include <cstring>

namespace script {
namespace {

constexpr std::size_t kPieceBytes = 64 * 1024;

}  // namespace

RecordReader::RecordReader(std::string_view name, char separator) : separator_(separator), piece_(kPieceBytes) {
  if (name == "-") {
    file_ = platform::host::standardInput();
    return;
  }
  error_ = platform::host::openHostFile(name, file_);
  failedToOpen_ = error_ != 0;
  owned_ = error_ == 0;
}

RecordReader::~RecordReader() {
  if (owned_) platform::host::closeFile(file_);
}

std::optional<std::string_view> RecordReader::next() {
  carried_.clear();
  for (;;) {
    const char* begin = piece_.data() + start_;
    const char* stop = piece_.data() + end_;
    const char* found =
        static_cast<const char*>(std::memchr(begin, separator_, static_cast<std::size_t>(stop - begin)));
    if (found != nullptr) {
      start_ = static_cast<std::size_t>(found - piece_.data()) + 1;
      // A record within one piece is read where it lies, with no copy.
      if (carried_.empty()) return std::string_view(begin, static_cast<std::size_t>(found - begin));
      carried_.append(begin, found);
      return carried_;
    }
    carried_.append(begin, stop);
    start_ = end_;
    if (!fill()) {
      if (error_ != 0 || carried_.empty()) return std::nullopt;
      return carried_;
    }
  }
}

// The next piece; false at the end or on a failure.
bool RecordReader::fill() {
  if (ended_ || error_ != 0) return false;
  std::int64_t got = 0;
  error_ = platform::host::readSome(file_, piece_.data(), static_cast<std::int64_t>(piece_.size()), got);
  start_ = 0;
  end_ = error_ == 0 ? static_cast<std::size_t>(got) : 0;
  ended_ = error_ == 0 && got == 0;
  return end_ > 0;
}

}  // namespace script
