// The X11 half of the editor check, run in a child process of the validator
// with DISPLAY naming the Xvfb server the parent check started: the child
// plays a host with its own X connection and parent window, and prints its
// findings as "fail: ...", "skip: ..." and "figures: ..." lines.
#pragma once

#include <string>

namespace validator {

int runX11Child(const std::string& modulePath, const std::string& display);

}  // namespace validator
