// The Windows process: start-up, the arguments, Ctrl-C and Ctrl-Break.
#include "platform/windows/process.h"

#include <shellapi.h>

#include <algorithm>
#include <atomic>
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

// The last `kept` arguments of the command line: those main left after
// taking its options.
std::vector<std::wstring> hostArguments(int kept) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = std::max(1, count - kept); i < count; ++i) arguments.emplace_back(words[i]);
  LocalFree(words);
  return arguments;
}

}  // namespace

HANDLE windows::breakEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}

// argv is in the ANSI code page, which may have lost characters of the
// names; the UTF-16 command line has them all.
void host::start(int argc, char**) {
  // A missing drive or a failing disk is an error number, never a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  SetConsoleCtrlHandler(noteBreak, TRUE);
  argumentTail = windows::commandTailFromArguments(hostArguments(argc - 1));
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
