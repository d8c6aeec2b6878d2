// libFuzzer target for the VST 3 edition's host interface: each input is a
// host-call script (vst3_host_script.h) run against the edition linked in
// whole, so that the fuzzer steers by the plug-in's branches. A broken host
// expectation aborts like a crash, so the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/validator/vst3/vst3_host_script.h"

extern "C" vst3::IPluginFactory* GetPluginFactory();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    validator::vst3check::Vst3ScriptOutcome outcome =
        validator::vst3check::runVst3HostScript(GetPluginFactory(), data, size);
    if (!outcome.violation.empty()) {
        std::fprintf(stderr, "host expectation broken: %s\n", outcome.violation.c_str());
        std::abort();
    }
    return 0;
}
