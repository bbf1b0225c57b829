// Walks through the views that the terminal and the console suites take
// alike: the first screen of "hello world", from its menu bar to the
// combined view's first page, back, and on to the code view; and out
// again with Escape.
#pragma once

#include "tests/support/tmux_pane.h"

namespace testing_support {

// At the menu bar: the banner, row 4, the frequency view's first line and
// the menu bar, as the pane shows them.
void expectTheFirstScreenOfHelloWorld(TmuxPane& pane);

// Starts at the menu bar and ends in the code view.
void expectTheViewsOfHelloWorld(TmuxPane& pane);

// At the menu bar, Escape ends the program: the last page stays readable,
// and the shell goes on right below it, in cooked mode.
void expectEscapeToLeaveTheLastPageOfHelloWorld(TmuxPane& pane);

}  // namespace testing_support
