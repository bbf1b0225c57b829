// The Windows process's arguments and standard streams as the
// script-facing options use them, apart from the screen and the keyboard.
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

}  // namespace platform
