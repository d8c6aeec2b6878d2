// What the checks that need an X server share: a server of their own, so
// that the plug-in's display connection is opened for that server alone and
// ends with it; and, for a check that runs its X11 half in a child process
// (a crash in the editor then costs the check, not the suite), the parent's
// half.
#pragma once

#include <memory>
#include <string>

#include "tests/validator/check.h"
#include "tests/x11/XServer.h"

namespace validator {

// A private Xvfb, DISPLAY naming it while it lives; null, with the failure
// noted, when none starts.
std::unique_ptr<XServer> ownXServer(Result& result);

// Starts Xvfb (DISPLAY names it for the child), runs this program again as
// `PROGRAM --x11-child MODE MODULE`, and takes the child's findings, its
// "fail: ", "skip: " and "figures: " lines on standard output, into
// `result`. A child still running at the deadline is killed; one that dies
// by a signal, exits non-zero with nothing failed, or reports nothing fails
// the check.
void runInX11Child(const SuiteContext& context, Result& result, const char* program, const std::string& mode);

}  // namespace validator
