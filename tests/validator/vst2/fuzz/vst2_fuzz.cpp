// libFuzzer target: each input is a host-call script (vst2_host_script.h) run
// against one instance of the plug-in, linked in whole so that the fuzzer
// sees the coverage of the engine and the editor. A broken host expectation
// aborts like a crash, so the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/validator/vst2/vst2_host_script.h"

extern "C" AEffect* VSTPluginMain(HostCallback host);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    validator::ScriptOutcome outcome = validator::runHostScript(VSTPluginMain, data, size);
    if (!outcome.violation.empty()) {
        std::fprintf(stderr, "host expectation broken: %s\n", outcome.violation.c_str());
        std::abort();
    }
    return 0;
}
