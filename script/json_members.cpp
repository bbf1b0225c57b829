// A scan of the tokens of one flat object: strings to their closing quote
// past escapes, numbers as the run of their characters, arrays one level.
#include "script/json_members.h"

namespace script {
namespace {

bool inNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

class Scan {
 public:
  explicit Scan(std::string_view text) : text_(text) {}

  bool object(JsonMembers& object) {
    if (!take('{')) return false;
    if (take('}')) return atEnd();
    do {
      std::string_view name;
      std::string_view value;
      if (!string(name) || !take(':') || !value_(value, name == "\"counts\"" ? &object.counts : nullptr)) return false;
      object.members.emplace_back(name.substr(1, name.size() - 2), value);
    } while (take(','));
    return take('}') && atEnd();
  }

 private:
  void blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r' || text_[at_] == '\n')) {
      ++at_;
    }
  }
  bool take(char c) {
    blanks();
    if (at_ == text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    blanks();
    return at_ == text_.size();
  }

  // A string with its quotes.
  bool string(std::string_view& token) {
    blanks();
    const std::size_t start = at_;
    if (at_ == text_.size() || text_[at_++] != '"') return false;
    while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    if (at_ >= text_.size()) return false;
    token = text_.substr(start, ++at_ - start);
    return true;
  }

  bool scalar(std::string_view& token) {
    blanks();
    if (at_ == text_.size()) return false;
    if (text_[at_] == '"') return string(token);
    const std::size_t start = at_;
    for (const std::string_view word : {"null", "true", "false"}) {
      if (text_.substr(at_, word.size()) == word) {
        at_ += word.size();
        token = word;
        return true;
      }
    }
    while (at_ < text_.size() && inNumber(text_[at_])) ++at_;
    token = text_.substr(start, at_ - start);
    return !token.empty();
  }

  // A scalar, or an array of scalars whose items go into `items` if given.
  bool value_(std::string_view& token, std::vector<std::string_view>* items) {
    blanks();
    if (at_ == text_.size() || text_[at_] != '[') return scalar(token);
    const std::size_t start = at_++;
    if (!take(']')) {
      do {
        std::string_view item;
        if (!scalar(item)) return false;
        if (items != nullptr) items->push_back(item);
      } while (take(','));
      if (!take(']')) return false;
    }
    token = text_.substr(start, at_ - start);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string_view JsonMembers::operator[](std::string_view name) const {
  for (const auto& [member, value] : members) {
    if (member == name) return value;
  }
  return {};
}

bool readJsonMembers(std::string_view text, JsonMembers& object) {
  object.members.clear();
  object.counts.clear();
  return Scan(text).object(object);
}

}  // namespace script
