// An output that is one of the inputs, found before anything is made: a
// picture that would replace the file it is drawn of, standard output
// written into a file being counted.
#pragma once

#include "script/request.h"

namespace script {

// 0 when no output of `request` is one of the FILEs it names (links
// followed) nor standard input's file; else one line naming both on
// standard error and 160. The files found in a tree are not looked at
// here: one that is standard output is passed over when it is reached.
int refuseOutputsThatAreInputs(const CommandRequest& request);

}  // namespace script
