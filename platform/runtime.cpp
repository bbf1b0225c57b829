// The runtime: files, the I/O check, the command tail, termination.
#include "platform/runtime.h"

#include <cstdio>
#include <cstdlib>

#include "platform/rules/dos_errors.h"
#include "platform/screen_policy.h"
#include "platform/video_buffer.h"

namespace platform {

// Keeps the program's DOS-like state in globals: one pending I/O code, the command tail and the
// exit chain. File operations pass the host's result to noteResult and then checkAfterOperation,
// which ends the program on a failure unless checking is off, when the code waits for
// takeIoResult. readAvailable and readAt stay outside that path and leave the pending code alone.
// terminate and runtimeError both finish in endProgram, which runs the exit chain, shows the last
// screen and leaves the process.
std::uint8_t fileAccessMode = 2;
ExitProcedure exitProcedure = nullptr;

namespace {

std::uint16_t pendingIoCode = 0;
ShortString<127> tail;
bool terminating = false;
bool ioChecking = true;

// 16 bits that tell the source files apart, as a code segment would.
std::uint16_t segmentOf(const CallSite& place) {
  std::string_view file(place.file);
  // Drops the folders, so the reported segment depends on the file's own name and not on where it
  // was built.
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : file) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// What the host reports is the pending code; a success leaves none.
void noteResult(std::uint16_t code) {
  // A success does not clear an earlier failure, but a later failure replaces it; setIoResult, by
  // contrast, keeps the first.
  if (code != 0) pendingIoCode = code;
}

// The check that follows each file operation while checking is on.
void checkAfterOperation(const CallSite& place) {
  if (ioChecking) ioCheck(place);
}

[[noreturn]] void endProgram(int code, const std::string& report) {
  // A second entry, say from a failing file operation in an exit procedure, skips the remaining
  // procedures, the last screen and the report.
  if (terminating) std::_Exit(code & 0xFF);  // a failure while ending: just end
  terminating = true;
  while (exitProcedure != nullptr) {
    const ExitProcedure procedure = exitProcedure;
    // Cleared before the call, so the procedure can install its predecessor for the next round;
    // left set, the loop would call the same one for ever.
    exitProcedure = nullptr;
    // A code left over from before would otherwise trip the procedure's first I/O check and cut
    // the ending short.
    pendingIoCode = 0;
    procedure();
  }
  // A last screen that cannot be written is a device write fault, as a
  // failed screen write is everywhere else; its report would go the same way.
  if (!showLastScreen(videoBuffer)) std::_Exit(kDeviceWriteFault);
  if (!report.empty()) writeAfterScreen(report + "\n");
  // _Exit runs no static destructors or atexit handlers. Only the low byte counts, so 256 ends as
  // 0.
  std::_Exit(code & 0xFF);
}

}  // namespace

void startRuntime(const std::vector<std::string>& arguments) {
  host::start(arguments);
  tail.assign(host::commandTail());
}

void openFile(File& file, std::string_view name, int recordSize, CallSite place) {
  file = File{};
  file.recordSize = recordSize;
  // Any mode other than 0 asks for more than read-only access; the name is cut to 79 characters
  // first.
  noteResult(host::openFile(name.substr(0, 79), fileAccessMode == 0, file.handle));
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
  std::int64_t bytes = 0;
  noteResult(file.handle == host::kNoFile ? kFileNotOpen : host::fileSize(file.handle, bytes));
  checkAfterOperation(place);
  // Counts whole records only: 1000 bytes in records of 128 give 7. The record size must not be 0.
  return bytes / file.recordSize;
}

void readBlock(File& file, void* buffer, std::int64_t count, CallSite place) {
  std::int64_t got = 0;
  noteResult(file.handle == host::kNoFile ? kFileNotOpen
                                          : host::readFile(file.handle, buffer, count * file.recordSize, got));
  checkAfterOperation(place);
}

std::int64_t readAvailable(File& file, void* buffer, std::int64_t count) {
  if (file.handle == host::kNoFile) return 0;
  std::int64_t got = 0;
  host::readFile(file.handle, buffer, count * file.recordSize, got);
  return got / file.recordSize;
}

// Returns its error instead of noting it, because the pending code is a plain global that threads
// must not write together.
std::uint16_t readAt(File& file, std::int64_t position, void* buffer, std::int64_t count, std::int64_t& got) {
  got = 0;
  if (file.handle == host::kNoFile) return kFileNotOpen;
  const std::uint16_t error =
      host::readFileAt(file.handle, position * file.recordSize, buffer, count * file.recordSize, got);
  got /= file.recordSize;
  return error;
}

bool inPageCache(File& file, std::int64_t position, std::int64_t count) {
  return file.handle == host::kNoFile ||
         host::inPageCache(file.handle, position * file.recordSize, count * file.recordSize);
}

void adviseReadingInOrder(File& file) {
  if (file.handle != host::kNoFile) host::adviseReadingInOrder(file.handle);
}

bool readsAtPositions(File& file) {
  if (file.handle == host::kNoFile) return false;
  unsigned char first = 0;
  std::int64_t got = 0;
  return host::readFileAt(file.handle, 0, &first, 1, got) == 0;
}

void closeFile(File& file, CallSite place) {
  noteResult(file.handle == host::kNoFile ? kFileNotOpen : host::closeFile(file.handle));
  // Forgets the handle even when closing failed, and before the check, which may not return: exit
  // procedures then find the file closed.
  file.handle = host::kNoFile;
  checkAfterOperation(place);
}

int parameterCount() {
  int count = 0;
  bool inWord = false;
  for (char c : tail.view()) {
    // Without the cast, CP437 letters above 127 would be negative where char is signed and would
    // split words.
    const bool separator = static_cast<unsigned char>(c) <= 32;
    if (!separator && !inWord) ++count;
    inWord = !separator;
  }
  return count;
}

const ShortString<127>& commandTail() { return tail; }
void setCommandTail(std::string_view text) { tail.assign(text); }

ShortString<79> searchFile(std::string_view name, std::string_view directoryList) {
  const auto exists = [](std::string_view candidate) { return host::fileExists(candidate); };
  if (exists(name)) return ShortString<79>(name);
  while (!directoryList.empty()) {
    const std::size_t end = std::min(directoryList.find(';'), directoryList.size());
    const std::string_view directory = directoryList.substr(0, end);
    // The last entry has no ";" after it, so the step is clipped: "A;B" removes 2 characters, then
    // 1.
    directoryList.remove_prefix(std::min(end + 1, directoryList.size()));
    // An empty entry would otherwise become "\" plus the name, a search in the root.
    if (directory.empty()) continue;
    // Has room beyond 79 so that an overlong join shows as too long; a ShortString<79> would
    // silently cut it to another file's name.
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
  // The longest report, with a five-digit code, takes 33 characters. The line wraps at 16 bits:
  // 70000 prints as 1170.
  std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.", static_cast<unsigned>(code),
                static_cast<unsigned>(segmentOf(place)), static_cast<unsigned>(place.line & 0xFFFF));
  return report;
}

}  // namespace platform
