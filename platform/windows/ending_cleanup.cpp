// The script front's clean-up when the console ends the process: the
// console's handler runs on a thread of its own, so what it undoes is
// guarded by a lock.
#include "platform/windows/ending_cleanup.h"

#include <windows.h>

#include <mutex>
#include <string>

#include "platform/host.h"
#include "platform/windows/streams.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

std::mutex guard;
std::wstring removal;
std::string erasure;

// Undoes what is noted and lets the console's default end the process.
BOOL WINAPI cleanUp(DWORD) {
  const std::lock_guard<std::mutex> lock(guard);
  if (!erasure.empty()) windows::writeAll(GetStdHandle(STD_ERROR_HANDLE), erasure);
  if (!removal.empty()) DeleteFileW(removal.c_str());
  return FALSE;
}

void installOnce() {
  static const bool installed = SetConsoleCtrlHandler(cleanUp, TRUE) != 0;
  static_cast<void>(installed);
}

}  // namespace

void windows::removeOnEnding(std::string_view path) {
  installOnce();
  const std::lock_guard<std::mutex> lock(guard);
  removal = path.empty() ? std::wstring() : wideFromUtf8(path);
}

void host::setStandardErrorOnEnding(std::string_view bytes) {
  installOnce();
  const std::lock_guard<std::mutex> lock(guard);
  erasure = bytes;
}

}  // namespace platform
