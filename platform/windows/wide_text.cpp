// UTF-16 to and from CP437.
#include "platform/windows/wide_text.h"

#include <windows.h>

#include "platform/rules/cp437.h"

namespace platform::windows {

// The length is asked for first and the text converted on a second call. Empty text returns early
// because the conversion call fails for a length of zero.
std::string utf8FromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  // A null buffer of size 0 asks for the byte count alone; with the length given, no terminating
  // null is counted.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

std::wstring wideFromUtf8(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int characters = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(characters), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), characters);
  return wide;
}

std::string cp437FromWide(std::wstring_view text) { return utf8ToCp437(utf8FromWide(text)); }

std::wstring wideFromCp437(std::string_view text) {
  std::wstring wide;
  for (const char c : text) {
    // Where char is signed, byte 0x82 would be -126, pass the test below 128 and miss the table;
    // as unsigned it is 130.
    const auto code = static_cast<std::uint8_t>(c);
    wide += static_cast<wchar_t>(code < 128 ? code : cp437ToUnicode(code));
  }
  return wide;
}

}  // namespace platform::windows
