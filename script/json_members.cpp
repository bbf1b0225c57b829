// A scan of the tokens of one flat object: strings to their closing quote
// past escapes, numbers as the run of their characters, arrays one level.
#include "script/json_members.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace script {
namespace {

bool inNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// How many of the eight bytes at `p`, from the first, are digits or
// points: most of an object is the digits of its fractions, read here a
// word at a time. Each byte's test keeps to its own byte, no carry across.
int digitsAhead(const char* p) {
  constexpr std::uint64_t kEach = 0x0101010101010101;
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  constexpr std::uint64_t kLow = ~kHigh;
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t digit = word ^ (kEach * '0');                            // a digit's byte: 0 to 9
  const std::uint64_t point = word ^ (kEach * '.');                            // a point's byte: 0
  const std::uint64_t past9 = ((digit & kLow) + kEach * (0x80 - 10)) | digit;  // high bit: no digit
  const std::uint64_t nonzero = ((point & kLow) + kLow) | point;               // high bit: no point
  const std::uint64_t other = past9 & nonzero & kHigh;
  if (other == 0) return 8;
  return (std::endian::native == std::endian::little ? std::countr_zero(other) : std::countl_zero(other)) / 8;
}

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
    const char first = text_[at_];
    if (first == '"') return string(token);
    if (first == 'n' || first == 't' || first == 'f') {
      for (const std::string_view word : {"null", "true", "false"}) {
        if (text_.substr(at_, word.size()) == word) {
          at_ += word.size();
          token = word;
          return true;
        }
      }
      return false;
    }
    const char* const start = text_.data() + at_;
    const char* const end = text_.data() + text_.size();
    const char* past = start;
    for (;;) {
      if (end - past >= 8) {
        const int ahead = digitsAhead(past);
        past += ahead;
        if (ahead == 8) continue;
      }
      if (past == end || !inNumber(*past)) break;
      ++past;
    }
    token = std::string_view(start, static_cast<std::size_t>(past - start));
    at_ += token.size();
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
