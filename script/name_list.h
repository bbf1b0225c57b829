// The names a request counts, in order: its FILEs as typed, then those
// of its --files-from list, read from the list only as they are wanted.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/record_reader.h"

namespace script {

struct NamedInput {
  enum class Origin {
    commandLine,  // a FILE as typed
    list,         // a name read from the list
    listFailure,  // the list could not be opened or read: `name` is the list's
  };
  Origin origin = Origin::commandLine;
  std::string name;
  std::string reason;  // listFailure: why, as its report says
  int exitCode = 0;    // listFailure: 2 no list there, 3 it cannot be opened, 154 it could not be read
};

class NameList {
 public:
  NameList(std::vector<std::string> files);  // FILEs alone
  // `list`: a file of names ("-": standard input), each ended by
  // `separator` (a line feed, or a NUL); empty: none.
  NameList(std::vector<std::string> files, std::string list, char separator);

  // The next name, or none after the last; a list that fails is one
  // listFailure and then the end.
  std::optional<NamedInput> next();

  // Only one FILE and no list: never more than one name.
  bool holdsAtMostOne() const { return files_.size() == 1 && list_.empty(); }
  // Whether the list is standard input, which no name may then stand for.
  bool listIsStandardInput() const { return list_ == "-"; }

 private:
  std::vector<std::string> files_;
  std::size_t nextFile_ = 0;
  std::string list_;
  char separator_ = '\n';
  std::unique_ptr<RecordReader> reader_;
  bool listDone_ = false;
};

}  // namespace script
