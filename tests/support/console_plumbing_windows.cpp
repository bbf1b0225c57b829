// Screens and keys of the console tests on the Windows host: NUL and pipes.
#include <windows.h>

#include <stdexcept>

#include "platform/windows/redirection.h"
#include "tests/support/console_plumbing.h"

namespace testing_support {

void discardScreens() {
  platform::windows::useScreenOutput(
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
}

void restoreScreens() {
  CloseHandle(platform::windows::screenOutput());
  platform::windows::useScreenOutput(GetStdHandle(STD_OUTPUT_HANDLE));
}

// The read end stays open: the host's reading thread may still hold it.
void keysFrom(const std::string& keys) {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, nullptr, static_cast<DWORD>(keys.size() + 4096))) {
    throw std::runtime_error("CreatePipe");
  }
  DWORD written = 0;
  if (!keys.empty() && !WriteFile(writeEnd, keys.data(), static_cast<DWORD>(keys.size()), &written, nullptr)) {
    throw std::runtime_error("WriteFile");
  }
  CloseHandle(writeEnd);
  platform::windows::useKeyInput(readEnd);
}

void keysFromStandardInput() { platform::windows::useKeyInput(GetStdHandle(STD_INPUT_HANDLE)); }

}  // namespace testing_support
