// DOS names on a POSIX host: the command tail from the host's arguments,
// each argument remembered as the DOS name the program will open for it,
// and DOS names led back to the host paths they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/dos_lookup.h"

namespace platform::posix {

// The command tail as DOS passes it: a space and the arguments joined by
// spaces, in CP437 with "?" for control codes (the runtime cuts it to 127
// characters). Each argument is looked up once as a host path (its own
// spelling, else the one path equal to it ignoring case) and remembered
// with the name the program opens for it and what it named, or that it
// named nothing. An argument is a host path when it names one, holds a
// "/" after its first character or holds a blank; a host path is passed
// in DOS form ("\" for "/", every component cut to 8.3, spaces and tabs
// left out), and when that does not fit the file specification or the
// rest of the tail, by a shorter form that still names it: relative to
// the current directory, else its last component alone.
std::string commandTailFromArguments(int argc, char** argv);

// The host path a DOS name stands for. A name that an argument produced
// leads to what that argument named, or nowhere (the first such argument
// wins); any other name is looked up component by component.
HostPath hostPathOf(std::string_view dosName);

// The DOS error for a host path that an open found missing: kPathNotFound
// when its directory is missing too, else kFileNotFound.
std::uint16_t missingPathError(const std::string& hostPath);

// True for a regular file, after links; directories, devices, FIFOs and
// sockets do not exist for the program.
bool isExistingHostFile(const std::string& hostPath);

// Forgets the remembered arguments (for tests that build several tails).
void forgetNamedArguments();

}  // namespace platform::posix
