// DOS names on a Windows host: the command tail from the UTF-16 command
// line, DOS names mapped onto long Windows names, existence.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::windows {

// The command tail as DOS passes it: a space and the arguments joined by
// spaces, in CP437. An argument naming an existing host path is passed in
// DOS form (components cut to 8.3, "/" as "\", spaces and tabs left out,
// shortened to fit 79 characters) and remembered with its full path, so
// that the DOS name the program opens for it reaches that very file. Any
// other argument names nothing: one with a blank, or "/" or "\" after its
// first character, is passed in DOS form too, the rest as typed; control
// codes become "?".
std::string commandTailFromArguments(const std::vector<std::wstring>& arguments);

// The host path a DOS name stands for: the file an argument named under
// that DOS form (nothing when it named none), else the path of exactly
// that name, component by component; never a file by its 8.3 cut.
std::optional<std::wstring> hostPathOf(std::string_view dosName);

// A regular file on a disk, after links; directories and devices (NUL,
// CON, ...) do not exist for the program.
bool isExistingHostFile(const std::wstring& hostPath);

// Forgets the remembered arguments (for tests that build several tails).
void forgetNamedArguments();

}  // namespace platform::windows
