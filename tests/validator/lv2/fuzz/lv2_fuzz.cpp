// libFuzzer target for the LV2 host interface: each input is an LV2
// host-call script (lv2_script.h) run against the plug-in's descriptor,
// the DSP glue and the core linked in whole so that the fuzzer steers by
// their branches. A broken host expectation aborts like a crash, so the
// fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/validator/lv2/lv2_script.h"

extern "C" const LV2_Descriptor* lv2_descriptor(uint32_t index);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string bundle = PULSEWANE_LV2_BUNDLE "/";
    validator::Lv2ScriptOutcome outcome = validator::runLv2Script(lv2_descriptor(0), bundle, data, size);
    if (!outcome.violation.empty()) {
        std::fprintf(stderr, "host expectation broken: %s\n", outcome.violation.c_str());
        std::abort();
    }
    return 0;
}
