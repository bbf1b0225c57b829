// The runtime: files, the I/O check, the command tail, termination.
#include "platform/runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/display.h"
#include "platform/host_files.h"

namespace platform {

std::uint8_t fileAccessMode = 2;
ExitProcedure exitProcedure = nullptr;

namespace {

std::uint16_t pendingIoCode = 0;
ShortString<127> tail;
volatile sig_atomic_t breakNoted = 0;
bool terminating = false;
bool ioChecking = true;

constexpr std::uint16_t kFileNotFound = 2;
constexpr std::uint16_t kPathNotFound = 3;
constexpr std::uint16_t kTooManyOpenFiles = 4;
constexpr std::uint16_t kAccessDenied = 5;
constexpr std::uint16_t kInvalidHandle = 6;
constexpr std::uint16_t kShortRead = 100;
constexpr std::uint16_t kFileNotOpen = 103;
constexpr std::uint16_t kDeviceReadFault = 154;

std::uint16_t dosErrorOfOpen(int hostError) {
  switch (hostError) {
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    default: return kAccessDenied;
  }
}

std::uint16_t dosErrorOfRead(int hostError) {
  switch (hostError) {
    case EBADF: return kInvalidHandle;
    case EIO: return kDeviceReadFault;
    case EACCES:
    case EPERM: return kAccessDenied;
    default: return kShortRead;
  }
}

void noteBreak(int) { breakNoted = 1; }

void takeOverSignals() {
  struct sigaction action {};
  action.sa_handler = noteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a key wait must wake up to act on it
  sigaction(SIGINT, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed output is an I/O error, not a kill
}

// 16 bits that tell the source files apart, as a code segment would.
std::uint16_t segmentOf(const CallSite& place) {
  std::string_view file(place.file);
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

void openHostFile(File& file, std::string_view name, int recordSize) {
  file = File{};
  file.recordSize = recordSize;
  const auto hostPath = hostPathOf(name.substr(0, 79));
  if (!hostPath) {
    pendingIoCode = kFileNotFound;
    return;
  }
  // Non-blocking, so that a FIFO put in the file's place cannot hang us.
  const int access = fileAccessMode == 0 ? O_RDONLY : O_RDWR;
  const int handle = open(hostPath->c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (handle < 0) {
    pendingIoCode = dosErrorOfOpen(errno);
    return;
  }
  struct stat status {};
  if (fstat(handle, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(handle);
    pendingIoCode = kAccessDenied;
    return;
  }
  fcntl(handle, F_SETFL, fcntl(handle, F_GETFL) & ~O_NONBLOCK);
  file.handle = handle;
}

// The check that follows each file operation while checking is on.
void checkAfterOperation(const CallSite& place) {
  if (ioChecking) ioCheck(place);
}

[[noreturn]] void endProgram(int code, const std::string& report) {
  if (terminating) std::_Exit(code & 0xFF);  // a failure while ending: just end
  terminating = true;
  while (exitProcedure != nullptr) {
    const ExitProcedure procedure = exitProcedure;
    exitProcedure = nullptr;
    pendingIoCode = 0;
    procedure();
  }
  finishDisplay();
  if (!report.empty()) writeScreenOutput(report + "\n");
  std::_Exit(code & 0xFF);
}

}  // namespace

void startRuntime(int argc, char** argv) {
  takeOverSignals();
  tail.assign(commandTailFromArguments(argc, argv));
}

void openFile(File& file, std::string_view name, int recordSize, CallSite place) {
  openHostFile(file, name, recordSize);
  checkAfterOperation(place);
}

std::uint16_t takeIoResult() {
  const std::uint16_t code = pendingIoCode;
  pendingIoCode = 0;
  return code;
}

void setIoResult(std::uint16_t code) {
  if (pendingIoCode == 0) pendingIoCode = code;
}

void ioCheck(CallSite place) {
  if (pendingIoCode != 0) runtimeError(takeIoResult(), place);
}

void setIoChecking(bool on) { ioChecking = on; }

std::int64_t fileSizeOf(File& file, CallSite place) {
  struct stat status {};
  std::int64_t records = 0;
  if (file.handle < 0) {
    pendingIoCode = kFileNotOpen;
  } else if (fstat(file.handle, &status) != 0) {
    pendingIoCode = dosErrorOfRead(errno);
  } else {
    records = static_cast<std::int64_t>(status.st_size) / file.recordSize;
  }
  checkAfterOperation(place);
  return records;
}

void readBlock(File& file, void* buffer, std::int64_t count, CallSite place) {
  if (file.handle < 0) {
    pendingIoCode = kFileNotOpen;
    checkAfterOperation(place);
    return;
  }
  const std::int64_t wanted = count * file.recordSize;
  std::int64_t got = 0;
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (got < wanted) {
    const ssize_t n = read(file.handle, bytes + got, static_cast<std::size_t>(wanted - got));
    if (n > 0) {
      got += n;
    } else if (n == 0) {
      pendingIoCode = kShortRead;
      break;
    } else if (errno != EINTR) {
      pendingIoCode = dosErrorOfRead(errno);
      break;
    }
  }
  checkAfterOperation(place);
}

void closeFile(File& file, CallSite place) {
  if (file.handle < 0) {
    pendingIoCode = kFileNotOpen;
  } else if (close(file.handle) != 0 && errno != EINTR) {
    pendingIoCode = kInvalidHandle;
  }
  file.handle = -1;
  checkAfterOperation(place);
}

int parameterCount() {
  int count = 0;
  bool inWord = false;
  for (char c : tail.view()) {
    const bool separator = static_cast<unsigned char>(c) <= 32;
    if (!separator && !inWord) ++count;
    inWord = !separator;
  }
  return count;
}

const ShortString<127>& commandTail() { return tail; }
void setCommandTail(std::string_view text) { tail.assign(text); }

ShortString<79> searchFile(std::string_view name, std::string_view directoryList) {
  const auto exists = [](std::string_view candidate) {
    const auto hostPath = hostPathOf(candidate);
    return hostPath && isExistingHostFile(*hostPath);
  };
  if (exists(name)) return ShortString<79>(name);
  while (!directoryList.empty()) {
    const std::size_t end = std::min(directoryList.find(';'), directoryList.size());
    const std::string_view directory = directoryList.substr(0, end);
    directoryList.remove_prefix(std::min(end + 1, directoryList.size()));
    if (directory.empty()) continue;
    ShortString<255> candidate(directory);
    if (directory.back() != ':' && directory.back() != '\\') candidate.append('\\');
    candidate.append(name);
    // A joined name longer than a DOS path can be is no file.
    if (candidate.length() <= 79 && exists(candidate.view())) return ShortString<79>(candidate);
  }
  return ShortString<79>();
}

void terminate(int code) { endProgram(code, std::string()); }

void runtimeError(std::uint16_t code, CallSite place) { endProgram(code, runtimeErrorReport(code, place)); }

std::string runtimeErrorReport(std::uint16_t code, const CallSite& place) {
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.", static_cast<unsigned>(code),
                static_cast<unsigned>(segmentOf(place)), static_cast<unsigned>(place.line & 0xFFFF));
  return report;
}

bool ctrlBreakPending() { return breakNoted != 0; }
void clearCtrlBreak() { breakNoted = 0; }

}  // namespace platform
