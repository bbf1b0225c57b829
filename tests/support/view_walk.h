// Walks through the views that the terminal and the console suites take
// alike: from the menu bar of "hello world" to the combined view's first
// page, back, and on to the code view; and out again with Escape.
#pragma once

#include "tests/support/tmux_pane.h"

namespace testing_support {

// Starts at the menu bar and ends in the code view.
void expectTheViewsOfHelloWorld(TmuxPane& pane);

// At the menu bar, Escape ends the program: the last page stays readable,
// and the shell goes on right below it, in cooked mode.
void expectEscapeToLeaveTheLastPageOfHelloWorld(TmuxPane& pane);

}  // namespace testing_support
