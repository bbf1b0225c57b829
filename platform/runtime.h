// The DOS runtime as the program sees it: start-up, files with a pending
// I/O code and the I/O check, the command tail, the exit chain,
// termination and the run-time error report.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/rules/short_string.h"

namespace platform {

// Where a runtime service was called from: the place a run-time error
// is reported at. Taken as a default argument, it names the caller.
struct CallSite {
  const char* file;
  unsigned line;
  static constexpr CallSite here(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return CallSite{file, line};
  }
};

// Access mode for the next openFile: 2 read/write (the start value), 0 read-only.
extern std::uint8_t fileAccessMode;

// Head of the exit chain. terminate takes it out, clears it and calls it,
// as long as one is set, so a procedure that puts back the one it replaced
// makes all run, last installed first.
using ExitProcedure = void (*)();
extern ExitProcedure exitProcedure;

struct File {
  host::FileHandle handle = host::kNoFile;
  int recordSize = 1;
};

// The runtime's own start-up: the host takes over Ctrl-C and the error
// signals, and the command tail is built from the host's arguments.
void startRuntime(const std::vector<std::string>& arguments);

// Every file operation leaves its result as the pending I/O code and, while
// I/O checking is on (the start value), runs the I/O check at its end, so
// a failure ends the program with a run-time error placed at the caller.
// With checking off the caller takes the result with takeIoResult.
void setIoChecking(bool on);
std::uint16_t takeIoResult();

// Opens an existing file, named in DOS form, in fileAccessMode.
void openFile(File& file, std::string_view name, int recordSize, CallSite place = CallSite::here());
std::int64_t fileSizeOf(File& file, CallSite place = CallSite::here());
void readBlock(File& file, void* buffer, std::int64_t count, CallSite place = CallSite::here());
// Up to `count` records in one go, stopping quietly at the end of the file
// or at a failing read: how many arrived. Nothing is pending afterwards; a
// caller that needs the rest reads it with readBlock, which says why it
// is missing.
std::int64_t readAvailable(File& file, void* buffer, std::int64_t count);
void closeFile(File& file, CallSite place = CallSite::here());
// `count` records from record `position`, on any thread, several at once:
// 0 or the DOS error number, and how many records arrived in `got`.
// Nothing is left pending: the caller passes the code on with setIoResult.
std::uint16_t readAt(File& file, std::int64_t position, void* buffer, std::int64_t count, std::int64_t& got);
// Whether `count` records from record `position` are all in the host's
// page cache, and the advice that the file is read in order from here on:
// host::inPageCache and host::adviseReadingInOrder on the open file.
bool inPageCache(File& file, std::int64_t position, std::int64_t count);
void adviseReadingInOrder(File& file);
// Whether the file can be read at any position (not so a pipe or device),
// and has a first byte to read.
bool readsAtPositions(File& file);

// A non-zero pending I/O code ends the program with it as run-time error.
void ioCheck(CallSite place = CallSite::here());
// Leaves `code` as the pending I/O code unless one is pending already.
void setIoResult(std::uint16_t code);

// Words of the command tail, separated by codes 32 and below.
int parameterCount();
// A space and the arguments joined by spaces, cut to 127 characters.
const ShortString<127>& commandTail();
void setCommandTail(std::string_view tail);

// The name when a file (not a directory) exists under it, else the first
// such path built from the ";"-separated directory list, else empty.
ShortString<79> searchFile(std::string_view name, std::string_view directoryList);

// Ends the program: the exit chain runs, the host shows the last screen,
// and the process ends with the low byte of `code`.
[[noreturn]] void terminate(int code);

// Ends the program with "Runtime error NNN at SSSS:OOOO." after the exit
// chain; the place names the failing call site.
[[noreturn]] void runtimeError(std::uint16_t code, CallSite place = CallSite::here());

// The report line for a run-time error at a call site, without line end.
std::string runtimeErrorReport(std::uint16_t code, const CallSite& place);

}  // namespace platform
