// The one face of the host below the machine: what the PC console, the
// keyboard and the DOS runtime take from the system they run on. Values go
// down (the screen to show, a DOS name to open) and results come back (a
// key byte, a DOS error number); the host never calls into the machine.
// Each back end (platform/posix, platform/windows) implements all of it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rules/screen_image.h"

namespace platform::host {

// First of all, before any file is made: a standard input, output or
// error that is not open is held, so that no file the program makes takes
// its place (POSIX: its number; Windows: its handle's value), while a read
// of standard input or a write of the others still fails as on a stream
// that is not open.
void holdStandardStreams();

// Start-up, before anything else: Ctrl-C (and Ctrl-Break) is only noted
// from now on, a closed output is an error and no kill, and the command
// tail is built from the arguments (UTF-8, as `arguments` gave them, less
// any the caller took as options).
void start(const std::vector<std::string>& arguments);

// The command tail as DOS passes it, from the host's arguments: a space and
// the arguments joined by spaces, in code page 437 (the caller cuts it).
std::string commandTail();

// Ctrl-C or Ctrl-Break since the last clearBreak.
bool breakNoted();
void clearBreak();

// The screen as the machine's screen policy (platform/screen_policy)
// drives it: whether it is drawn or written as text is decided there; the
// host draws on its terminal (console), hands it back, and writes bytes.
// The two questions aside, a call that returns a bool returns false when
// the output could not be written.

// Whether the screen output is a terminal (on Windows: a console).
bool screenOutputIsTerminal();
// Whether the terminal can place the cursor: TERM is set and not "dumb".
// A Windows console always can.
bool terminalPlacesCursor();
// Start-up: a terminal key input goes into raw mode (a console's into key
// mode) and, when `draw`, drawing on the screen output starts. Returns
// whether the screen is drawn there.
bool startScreenOutput(bool draw);
// At every show, drawn or not: first what the host noted since the last
// (POSIX: Ctrl-Z hands the terminal back as at the end and stops; once
// continued, or after a resize, the whole screen is sent next); then,
// while drawing, every changed cell and the cursor. `now` false: at most
// every 30 ms.
bool drawScreen(const ScreenImage& screen, bool now);
// Whether a drawScreen since the last ask found the program continued
// after a stop (Ctrl-Z, fg), so that what the terminal shows is the shell's.
bool takeResumedAfterStop();
void ringBell();
// At the end: while drawing, the last screen, the colours and cursor put
// back and the cursor below the last non-blank row; a terminal key input
// gets its mode back even when the screens went elsewhere.
bool handBackScreen(const ScreenImage& screen);
// Bytes to the screen output as they are (headless screens, the report).
bool writeScreenBytes(std::string_view bytes);

// Key input as bytes. readKeyByte waits at most timeoutMs (-1: as long as
// it takes; a pipe may wait longer, it has no timing to tell keys apart).
constexpr int kTimedOut = -1;  // also: the wait was interrupted by a signal
constexpr int kEnded = -2;     // the input has ended, now and ever after
int readKeyByte(int timeoutMs);
void discardPendingKeys();

// The processors in this process's affinity set (what taskset leaves it);
// every online processor when the set cannot be read. At least 1.
int usableProcessorCount();

// Files, named in DOS form. Each returns 0 or a DOS error number.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;
std::uint16_t openFile(std::string_view dosName, bool readOnly, FileHandle& handle);
std::uint16_t fileSize(FileHandle handle, std::int64_t& bytes);
// Exactly `bytes` bytes; fewer before the end is kShortRead. `got` says
// how many arrived, also when the read stopped short or failed. The first
// end a handle's reads meet is its end: later reads give nothing.
std::uint16_t readFile(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got);
// The same from `offset`, on any thread, several at once on one handle;
// where the next readFile starts afterwards is unknown.
std::uint16_t readFileAt(FileHandle handle, std::int64_t offset, void* buffer, std::int64_t bytes, std::int64_t& got);
std::uint16_t closeFile(FileHandle handle);
// Whether every page of bytes [offset, offset + bytes) of an open regular
// file is in the host's page cache, so that reading them waits for no
// device and adds nothing to the cache: true where the host cannot tell.
bool inPageCache(FileHandle handle, std::int64_t offset, std::int64_t bytes);
// The file is read in order from here on: the host may read further ahead.
void adviseReadingInOrder(FileHandle handle);
// A regular file (after links) exists under the DOS name; directories,
// devices, FIFOs and sockets do not exist for the program.
bool fileExists(std::string_view dosName);

// For the script-facing options, before (and instead of) the DOS run; none
// of these needs start. Host paths and arguments are UTF-8, as the user
// typed them; nothing is shortened or upper-cased.

// The program's arguments as UTF-8, program name left out: argv, or, on
// Windows, the system's own UTF-16 copy of the command line. Read once, by
// main, and handed down from there.
std::vector<std::string> arguments(int argc, char** argv);

enum class PathKind { missing, unreachable, regularFile, stream, other };
// What a host path names, after links: nothing, a path the host would not
// look into (a directory on the way may not be entered), a regular file,
// a stream read to its end (a pipe, FIFO or character device), or
// something else (a directory, a block device, a socket).
PathKind pathKind(std::string_view hostPath);
// Opens a regular file or a stream read-only by its host path: 0 or an
// error number naming the host's cause (kFileNotFound, kNotADirectory,
// kNameTooLong, kTooManyLinks, ...; kAccessDenied for anything that is
// neither by now).
std::uint16_t openHostFile(std::string_view hostPath, FileHandle& handle);
// Opens a regular file read-only by its host path, and nothing else: a
// FIFO or device found under the name is refused (kAccessDenied) without
// waiting for a writer; errors as openHostFile's.
std::uint16_t openHostRegularFile(std::string_view hostPath, FileHandle& handle);
// Whether the open regular file holds as many bytes as its size says:
// not so on the host's pseudo file systems (Linux's proc, sysfs and the
// like), whose files are made as they are read.
bool sizeIsLength(FileHandle handle);

// Which file or directory a name or handle stands for, links followed:
// two are the same when their identities are equal (POSIX: device and
// inode; Windows: volume serial number and file index); ordered, so that
// a walk can keep a set of them.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  auto operator<=>(const FileIdentity&) const = default;
};
// None when nothing is there or the host cannot say.
std::optional<FileIdentity> identityOfPath(std::string_view hostPath);
std::optional<FileIdentity> identityOfFile(FileHandle handle);
// Standard output's file when it is a regular file (not a terminal, pipe
// or device), so that an input found to be it is not read while written.
std::optional<FileIdentity> standardOutputFileIdentity();

// Walking directory trees: each directory opened relative to the one above
// it, its entries listed and its files opened relative to it, so that no
// length of path limits a tree's depth. What an entry names: nothing (a
// dangling link, a loop of links, a link not looked into), a regular file,
// a directory, or something else (a FIFO, a socket, a device).
enum class NodeKind { missing, regularFile, directory, special };
struct DirectoryEntry {
  std::string name;                     // as the host spells it (POSIX: its bytes; Windows: UTF-8)
  bool isLink = false;                  // a symbolic link (Windows: a link or junction)
  NodeKind target = NodeKind::missing;  // what it names; a link's target only when links are followed
};
// Whether a host path names a directory, after links.
bool isDirectory(std::string_view hostPath);
using DirectoryHandle = std::intptr_t;
constexpr DirectoryHandle kNoDirectory = -1;
// Opens a directory: the host path `name` when `parent` is kNoDirectory
// (links followed), else the entry `name` of `parent`, a link there
// followed only when `followLink`. 0 or an error number: kFileNotFound,
// kNotADirectory (also a link not followed), kAccessDenied, kNameTooLong,
// kTooManyLinks, kTooManyOpenFiles.
std::uint16_t openDirectory(DirectoryHandle parent, std::string_view name, bool followLink, DirectoryHandle& directory);
// Which directory a handle holds: the same through every path and link.
std::uint16_t directoryIdentity(DirectoryHandle directory, FileIdentity& identity);
// The entries of an open directory, "." and ".." left out, in the host's
// own order, a link's target looked up only when `followLinks`: 0 or an
// error number, with `entries` then empty. Once for each handle.
std::uint16_t listDirectory(DirectoryHandle directory, bool followLinks, std::vector<DirectoryEntry>& entries);
void closeDirectory(DirectoryHandle directory);
// A regular file of an open directory, opened read-only, and nothing else:
// a FIFO or device found under the name is refused (kAccessDenied) without
// waiting for a writer, and so is a link when not `followLink`. With it
// its size, and whether the size is its length (as sizeIsLength says).
struct OpenedFile {
  FileHandle handle = kNoFile;
  std::int64_t size = 0;
  bool sizeIsLength = true;
};
std::uint16_t openFileIn(DirectoryHandle directory, std::string_view name, bool followLink, OpenedFile& file);
// Standard input as a file handle, for reading to its end; never closed.
FileHandle standardInput();
// Up to `bytes` bytes, as many as come in one read: `got` is 0 only at the
// end of the input, and from then on, though a terminal or FIFO would give
// more (a second Ctrl-D, a new writer). 0 or a DOS error number.
std::uint16_t readSome(FileHandle handle, void* buffer, std::int64_t bytes, std::int64_t& got);
// Standard output and standard error, as bytes. False when not all of it
// could be written.
bool writeStandardOutput(std::string_view bytes);
bool writeStandardError(std::string_view bytes);

// A file written whole or not at all: its bytes go to a new file beside
// the path, which takes the path's name (replacing a file there, or the
// file a link there points to, keeping its permissions; never one this
// user may not write or does not own) only once all of
// them are written, so that a failure, a full disk or an ending signal
// (Ctrl-C among them) leaves the old file, or none, and nothing of the
// new one. A FIFO or character device at the path is written directly.
struct NewFile {
  FileHandle handle = kNoFile;
  std::string path;           // the name it takes
  std::string temporaryPath;  // where it is written until then; empty: written directly
};
// 0 or a DOS error number: kPathNotFound (no such folder), kAccessDenied
// (no file may be made there, or a directory has the name), ...
std::uint16_t createNewFile(std::string_view hostPath, NewFile& file);
// 0 or kDeviceWriteFault.
std::uint16_t writeNewFile(const NewFile& file, std::string_view bytes);
// Gives the written file its name: 0, or a DOS error number with the new
// file removed.
std::uint16_t keepNewFile(NewFile& file);
// Closes and removes the new file, unnamed.
void discardNewFile(NewFile& file);

// For a status line on standard error, redrawn in place while work goes on.
bool standardErrorIsTerminal();
// Its width in columns; 80 when the terminal does not say.
int standardErrorColumns();
// Milliseconds on a clock that never goes back, from some fixed start.
std::int64_t steadyMilliseconds();
// Written to standard error should a signal (Ctrl-C, a closed pipe, ...)
// end the process before the next call: what erases the status line.
// Empty: nothing. The process then ends as the signal would.
void setStandardErrorOnEnding(std::string_view bytes);

}  // namespace platform::host
