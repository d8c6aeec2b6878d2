// libFuzzer target for the CLAP edition's host interface: each input is a
// host-call script (clap_host_script.h) run against the edition linked in
// whole, so that the fuzzer steers by the plug-in's branches. A broken host
// expectation aborts like a crash, so the fuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#include "tests/validator/clap/clap_host_script.h"

extern "C" const clap_plugin_entry_t clap_entry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    validator::clap::ClapScriptOutcome outcome = validator::clap::runClapHostScript(&clap_entry, data, size);
    if (!outcome.violation.empty()) {
        std::fprintf(stderr, "host expectation broken: %s\n", outcome.violation.c_str());
        std::abort();
    }
    return 0;
}
