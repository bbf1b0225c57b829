// The Windows process: start-up with its standard streams and the command
// tail, Ctrl-C and Ctrl-Break.
#include "platform/windows/process.h"

#include <atomic>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/windows/host_names.h"

namespace platform {
namespace {

std::atomic<bool> breakSignalled = false;
std::atomic<HANDLE> breakThread = nullptr;  // the thread the last break came on
std::string argumentTail;

// Runs on a thread of its own: it only notes the break and wakes the key wait.
BOOL WINAPI noteBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  HANDLE thread = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0);
  if (const HANDLE earlier = breakThread.exchange(thread)) CloseHandle(earlier);
  breakSignalled = true;
  SetEvent(windows::breakEvent());
  return TRUE;
}

}  // namespace

// A standard handle that names nothing open (its parent closed it) would
// be the value of the next handle made. Null names no handle ever, and
// every use of it fails as that of the closed one did.
void host::holdStandardStreams() {
  for (const DWORD stream : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) continue;
    if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE) {
      SetStdHandle(stream, nullptr);
    }
  }
}

HANDLE windows::breakEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

void host::start(const std::vector<std::string>& arguments) {
  // A missing drive or a failing disk is an error number, never a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  SetConsoleCtrlHandler(noteBreak, TRUE);
  argumentTail = windows::commandTailFromArguments(arguments);
}

std::string host::commandTail() { return argumentTail; }

bool host::breakNoted() { return breakSignalled; }

void windows::awaitBreakThread() {
  if (const HANDLE thread = breakThread.load()) WaitForSingleObject(thread, kBreakThreadWaitMs);
}

void host::clearBreak() {
  breakSignalled = false;
  ResetEvent(windows::breakEvent());
}

}  // namespace platform
