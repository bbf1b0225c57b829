// Carrying out what the options asked of the script front: help, the
// version, a refusal, or an output through the one pipeline.
#pragma once

#include "script/facts.h"
#include "script/request.h"

namespace script {

// Every request but runScreen: its output on standard output, a refusal
// on standard error. Returns the exit code.
int carryOut(const CommandRequest& request, const ProgramFacts& facts);

}  // namespace script
