// The FILEs first, then the list, opened when its first name is wanted.
#include "script/name_list.h"

#include "platform/rules/dos_errors.h"
#include "script/messages.h"

namespace script {

// Hands out names one per call: the typed ones by a running index, then the records of the list.
// The reader is made when the first record is wanted, and a failing list comes back as an entry of
// its own instead of a name.
NameList::NameList(std::vector<std::string> files) : files_(std::move(files)) {}

NameList::NameList(std::vector<std::string> files, std::string list, char separator)
    : files_(std::move(files)), list_(std::move(list)), separator_(separator) {}

std::optional<NamedInput> NameList::next() {
  if (nextFile_ < files_.size()) return NamedInput{NamedInput::Origin::commandLine, files_[nextFile_++], {}, 0};
  if (list_.empty() || listDone_) return std::nullopt;
  if (!reader_) reader_ = std::make_unique<RecordReader>(list_, separator_);
  if (const std::optional<std::string_view> name = reader_->next()) {
    return NamedInput{NamedInput::Origin::list, std::string(*name), {}, 0};
  }
  // Set before the error is looked at, so a failure is handed out once and the next call returns
  // none.
  listDone_ = true;
  const std::uint16_t error = reader_->error();
  if (error == 0) return std::nullopt;
  // Starts as a read failure, 154; the open failures below replace the code with 2 or 3.
  NamedInput failed{NamedInput::Origin::listFailure, list_, {}, 154};
  if (!reader_->failedToOpen()) {
    failed.reason = "the list could not be read: " + std::string(errorText(error));
  } else if (error == platform::kFileNotFound || error == platform::kPathNotFound) {
    failed.reason = "no such list";
    failed.exitCode = 2;
  } else {
    failed.reason = "cannot open the list: " + std::string(errorText(error));
    failed.exitCode = 3;
  }
  return failed;
}

}  // namespace script
