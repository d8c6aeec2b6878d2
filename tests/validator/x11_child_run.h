// The parent's half of a check that runs in a child process on an X server
// of its own: the plug-in's display connection is then opened for that
// server alone and ends with it, and a crash in the editor costs the check,
// not the suite.
#pragma once

#include <string>

#include "tests/validator/check.h"

namespace validator {

// Starts Xvfb (DISPLAY names it for the child), runs this program again as
// `PROGRAM --x11-child MODE MODULE`, and takes the child's findings, its
// "fail: ", "skip: " and "figures: " lines on standard output, into
// `result`. A child still running at the deadline is killed; one that dies
// by a signal, exits non-zero with nothing failed, or reports nothing fails
// the check.
void runInX11Child(const SuiteContext& context, Result& result, const char* program, const std::string& mode);

}  // namespace validator
