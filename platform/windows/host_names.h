// DOS names on a Windows host: the command tail from the arguments, DOS
// names mapped onto long Windows names, existence.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::windows {

// The command tail as DOS passes it, from the arguments (UTF-8), by the
// one rule of platform/named_arguments: each argument is looked up once
// as a host path (its own spelling, else the one path equal to it ignoring
// the case of a-z; "/" and "\\" both separate) and what it named is kept,
// or that it named nothing.
std::string commandTailFromArguments(const std::vector<std::string>& arguments);

// The host path a DOS name stands for: what the first argument that gave
// the program that name named (nothing when it named none), else the path
// of exactly that name, else the one path equal to it ignoring the case of
// a-z (platform/name_search); never a file by its 8.3 cut.
std::optional<std::wstring> hostPathOf(std::string_view dosName);

// A regular file on a disk, after links; directories and devices (NUL,
// CON, ...) do not exist for the program.
bool isExistingHostFile(const std::wstring& hostPath);

// Forgets the remembered arguments (for tests that build several tails).
void forgetNamedArguments();

}  // namespace platform::windows
