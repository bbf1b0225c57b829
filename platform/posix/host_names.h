// DOS names on a POSIX host: the command tail from the host's
// arguments, and DOS names mapped onto long, case-sensitive host names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::posix {

// The command tail as DOS passes it, built from the host's arguments: a
// space and the arguments joined by spaces (the caller cuts it to 127).
// An argument that holds "/" and names an existing host path is passed
// with "\" instead; arguments are turned from UTF-8 into CP437. Each
// argument that names a host path is remembered, so that a DOS name that
// fits several host entries can still reach the one the user named.
std::string commandTailFromArguments(int argc, char** argv);

// The host path a DOS name stands for, or nothing when no host entry, or
// more than one with none of them named by the user, fits it.
std::optional<std::string> hostPathOf(std::string_view dosName);

// True for a regular file, after links; directories, devices, FIFOs and
// sockets do not exist for the program.
bool isExistingHostFile(const std::string& hostPath);

// Forgets the remembered arguments (for tests that build several tails).
void forgetNamedArguments();

}  // namespace platform::posix
