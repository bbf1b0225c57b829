// A walk through the views that the terminal and the console suites take
// alike: from the menu bar of "hello world" to the combined view's first
// page, back, and on to the code view.
#pragma once

#include "tests/tmux_pane.h"

namespace testing_support {

// Starts at the menu bar and ends in the code view.
void expectTheViewsOfHelloWorld(TmuxPane& pane);

}  // namespace testing_support
