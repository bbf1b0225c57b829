// Records of a host file or standard input, each ended by one separator
// byte (a line feed, a NUL), read a piece at a time so that a list of any
// length costs one piece and one record of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace script {

class RecordReader {
 public:
  // Opens `name` ("-": standard input); a failure is kept in error().
  RecordReader(std::string_view name, char separator);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // The next record without its separator, good until the next call; a
  // last one that lacks it counts too. None at the end, or after a failure.
  std::optional<std::string_view> next();

  // 0, or the DOS error number of the open or of a read.
  std::uint16_t error() const { return error_; }
  // Whether the failure, if any, was in opening.
  bool failedToOpen() const { return failedToOpen_; }

 private:
  bool fill();

  platform::host::FileHandle file_ = platform::host::kNoFile;
  bool owned_ = false;
  char separator_;
  std::vector<char> piece_;
  std::string carried_;  // a record that runs across pieces, as far as read
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  std::uint16_t error_ = 0;
  bool failedToOpen_ = false;
};

}  // namespace script
