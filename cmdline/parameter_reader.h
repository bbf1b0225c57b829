// Hands out the command line's parameters one at a time: ordinary ones
// and "/" switches, with an optional console prompt and default answer.
#pragma once

#include <string_view>

#include "platform/rules/short_string.h"

namespace cmdline {

// The reader's working copy of the command tail, and whether it is filled.
extern platform::ShortString<127> commandTail;
extern bool tailCopied;

// The next ordinary parameter (wantSwitch false) or the next switch with
// its "/" (wantSwitch true), removed from commandTail. With no ordinary
// parameter left and a non-empty prompt, the user is asked; defaultText
// is the answer when none is given, "/" meaning an answer is required.
// When an answer is required but can never come (an empty prompt, or key
// input that has ended), the result is empty.
platform::ShortString<127> readParameter(const platform::ShortString<127>& prompt,
                                         const platform::ShortString<127>& defaultText, bool wantSwitch);

}  // namespace cmdline
