// The validator's VST 2 target: Pulsewane.so loaded through VSTPluginMain
// alone (the validator's own host, vst2_host.h), its checks' context and
// their list.
#pragma once

#include <string>
#include <vector>

#include "tests/validator/check.h"
#include "tests/validator/vst2/vst2_host.h"

namespace validator {

struct Vst2Context : SuiteContext {
    PluginModule* module = nullptr;
};

using Vst2Check = CheckOf<Vst2Context>;

// Every check, in the order the suite runs them.
const std::vector<Vst2Check>& allVst2Checks();

// The child process of the X11 editor check (vst2_x11.cpp): DISPLAY names
// the server the parent started; findings come back as "fail: ", "skip: "
// and "figures: " lines on standard output.
int runX11Child(const std::string& modulePath);

}  // namespace validator
