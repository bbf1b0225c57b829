// The script front's one-line reports on standard error, and the reasons
// it gives for the host's DOS error numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace script {

// What a DOS error number means, in a few words.
std::string_view errorText(std::uint16_t error);

// Text a user typed as it may reach a terminal: control characters (C0,
// DEL, C1) and bytes that are no UTF-8 as escapes ("\\033", "\\x9b"),
// the rest as typed.
std::string shownAsTyped(std::string_view text);

// Writes "tallox: NAME: reason" and a line feed to standard error, both
// shown as typed, and returns exitCode.
int report(std::string_view name, std::string_view reason, int exitCode);

// Standard output's write error reported: 160.
int reportWriteError();
// `text` on standard output: 0, or its write error reported, 160.
int writeOrReport(std::string_view text);
// Long output is written at about this size, so memory stays flat.
constexpr std::size_t kFlushBytes = 64 * 1024;

// Writes "tallox: N of M files failed" and a line feed to standard error.
void reportFailedFiles(std::int64_t failed, std::int64_t listed);

// Writes "tallox: problem (tallox --help lists the options)" to standard
// error, the problem shown as typed, and returns 1.
int refuseCommandLine(std::string_view problem);

// Writes "tallox: out of memory" to standard error, asking for none, and
// returns the heap overflow error's number, 203.
int reportOutOfMemory();

}  // namespace script
