// The validator's LV2 target: the edition's DSP binary (or the bundle that
// holds it) loaded through lv2_descriptor alone (lv2_host.h), with the
// VST 2 module given by --reference as the output it must equal to the bit;
// its checks' context and their list.
#pragma once

#include <vector>

#include "tests/validator/check.h"
#include "tests/validator/lv2/lv2_host.h"
#include "tests/validator/vst2/vst2_host.h"

namespace validator {

struct Lv2Context : SuiteContext {
    Lv2Module* module = nullptr;
    // The VST 2 module whose output is the reference; null when none was
    // given (lv2_reference.h says when one is needed).
    PluginModule* reference = nullptr;
};

using Lv2Check = CheckOf<Lv2Context>;

// Every check, in the order the suite runs them.
const std::vector<Lv2Check>& allLv2Checks();

}  // namespace validator
