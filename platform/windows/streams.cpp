// The Windows process's arguments and standard streams as the
// script-facing options use them, apart from the screen and the keyboard,
// and the clock that paces their status line.
#include "platform/windows/streams.h"

#include <shellapi.h>

#include "platform/host.h"
#include "platform/windows/wide_text.h"

namespace platform {

bool windows::writeAll(HANDLE output, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// argv is in the ANSI code page, which may have lost characters of the
// names; the UTF-16 command line has them all.
std::vector<std::string> host::arguments(int, char**) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(windows::utf8FromWide(words[i]));
  LocalFree(words);
  return arguments;
}

bool host::writeStandardOutput(std::string_view bytes) {
  return windows::writeAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

bool host::writeStandardError(std::string_view bytes) {
  return windows::writeAll(GetStdHandle(STD_ERROR_HANDLE), bytes);
}

bool host::standardErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int host::standardErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 80;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : 80;
}

std::int64_t host::steadyMilliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

}  // namespace platform
