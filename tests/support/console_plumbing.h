// Where the console tests point the host's screens and keys, one form per
// host back end.
#pragma once

#include <string>

namespace testing_support {

// Screens go nowhere, or back to standard output.
void discardScreens();
void restoreScreens();

// The keys come from `keys`, and the input ends after them; or from
// standard input again. The machine's keyboard is restarted by the caller.
void keysFrom(const std::string& keys);
void keysFromStandardInput();

}  // namespace testing_support
