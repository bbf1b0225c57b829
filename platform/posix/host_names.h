// DOS names on a POSIX host: the command tail from the host's arguments,
// each argument remembered as the DOS name the program will open for it,
// and DOS names led back to the host paths they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/dos_lookup.h"

namespace platform::posix {

// The command tail as DOS passes it, from the host's arguments (argv[1]
// on), by the one rule of platform/named_arguments: each argument is
// looked up once as a host path (its own spelling, else the one path
// equal to it ignoring case) and what it named is kept, or that it named
// nothing.
std::string commandTailFromArguments(const std::vector<std::string>& arguments);

// The host path a DOS name stands for. A name that an argument gave the
// program leads to what that argument named, or nowhere (the first such
// argument wins); any other name is looked up by the case rule.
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
