// Length-prefixed strings of a fixed capacity that cut silently, plus the
// small text helpers every module shares (upper-casing, number to text).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A length byte and room for at most N characters. Assigning or appending
// more keeps the first N characters and says nothing: no call site has to
// remember the cut. Positions are 1-based, as the program counts them.
template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");

 public:
  static constexpr std::size_t capacity = N;

  ShortString() = default;
  constexpr ShortString(std::string_view text) { assign(text); }            // NOLINT: cutting conversion is the point
  ShortString(const char* text) { assign(std::string_view(text)); }         // NOLINT
  ShortString(const std::string& text) { assign(std::string_view(text)); }  // NOLINT
  template <std::size_t M>
  ShortString(const ShortString<M>& other) {
    assign(other.view());
  }  // NOLINT

  constexpr void assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::copy_n(text.data(), length_, chars_);
  }

  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::string_view view() const { return std::string_view(chars_, length_); }
  std::string str() const { return std::string(view()); }

  // The character at 1-based position; callers stay within 1..length().
  char at(std::size_t position) const { return chars_[position - 1]; }
  unsigned char codeAt(std::size_t position) const { return static_cast<unsigned char>(chars_[position - 1]); }

  constexpr void append(char c) {
    if (length_ < N) chars_[length_++] = c;
  }
  void append(std::string_view text) {
    const std::size_t room = N - length_;
    const std::size_t taken = std::min(room, text.size());
    std::copy_n(text.data(), taken, chars_ + length_);
    length_ = static_cast<std::uint8_t>(length_ + taken);
  }

  // Up to `count` characters from `start`; clipped to what is there, so a
  // start beyond the end gives the empty string.
  ShortString copy(std::size_t start, std::size_t count) const {
    if (start < 1 || start > length_) return ShortString();
    return ShortString(view().substr(start - 1, count));
  }

  // Deletes up to `count` characters from `start`; nothing happens when
  // count is 0 or start lies beyond the end.
  void erase(std::size_t start, std::size_t count) {
    if (count == 0 || start < 1 || start > length_) return;
    const std::size_t removed = std::min(count, length_ - (start - 1));
    std::copy(chars_ + start - 1 + removed, chars_ + length_, chars_ + start - 1);
    length_ = static_cast<std::uint8_t>(length_ - removed);
  }

  // 1-based position of the first occurrence of `text`, 0 when absent.
  std::size_t pos(std::string_view text) const {
    const std::size_t found = view().find(text);
    return found == std::string_view::npos ? 0 : found + 1;
  }

  void cut(std::size_t maximum) {
    if (maximum < length_) length_ = static_cast<std::uint8_t>(maximum);
  }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }

 private:
  std::uint8_t length_ = 0;
  char chars_[N] = {};
};

// Joining two texts keeps at most 255 characters.
template <std::size_t A, std::size_t B>
ShortString<255> operator+(const ShortString<A>& a, const ShortString<B>& b) {
  ShortString<255> joined(a.view());
  joined.append(b.view());
  return joined;
}
template <std::size_t A>
ShortString<255> operator+(const ShortString<A>& a, std::string_view b) {
  ShortString<255> joined(a.view());
  joined.append(b);
  return joined;
}
template <std::size_t B>
ShortString<255> operator+(std::string_view a, const ShortString<B>& b) {
  ShortString<255> joined(a);
  joined.append(b.view());
  return joined;
}

// Only the letters a to z change; every other code, also above 127, stays.
constexpr char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

template <std::size_t N>
ShortString<N> upcased(ShortString<N> text) {
  ShortString<N> result;
  for (char c : text.view()) result.append(upcase(c));
  return result;
}

// Decimal digits with "-" for negatives, right-aligned with spaces in at
// least `width` characters; a longer number is never cut here.
inline std::string numberToText(std::int64_t value, std::size_t width = 0) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

}  // namespace platform
