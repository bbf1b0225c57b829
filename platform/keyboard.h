// Key input from standard input, a terminal or any file or pipe, through
// the key decoder.
#pragma once

#include "platform/key_decoder.h"

namespace platform {

// Takes the keys from another file descriptor from now on (standard
// input at start), as from a fresh keyboard.
void useKeyInput(int fd);
int keyInputDescriptor();

// One key; no codes when the wait was interrupted by a signal.
KeyCodes readKey();

// True once the key input has reached its end; every key is Escape then.
bool keyInputEnded();

// Drops keys typed ahead but not yet read.
void discardPendingKeys();

}  // namespace platform
