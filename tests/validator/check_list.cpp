// The suite's checks in the order they run: the file first, then what a
// host meets from the first request on, the heavy loops last.
#include "tests/validator/check.h"

namespace validator {

// These declarations must agree with the definitions in the checks' own source files. allChecks()
// takes each function's address, so a name without a matching definition fails at link time.
void checkBinary(Context&, Result&);
void checkLifecycle(Context&, Result&);
void checkAnswers(Context&, Result&);
void checkParameters(Context&, Result&);
void checkDispatcher(Context&, Result&);
void checkProcessing(Context&, Result&);
void checkAutomation(Context&, Result&);
void checkRealtime(Context&, Result&);
void checkEditor(Context&, Result&);
void checkEditorX11(Context&, Result&);
void checkThreads(Context&, Result&);
void checkRegressions(Context&, Result&);
void checkHostRequests(Context&, Result&);

// Each entry holds a name, the failures it guards against and the function to run. The order
// matters for host-requests: it reads counters gathered over the whole run, so a check placed
// after it would have its callbacks to the host go unjudged. The list is built on the first call
// and the same vector is returned from then on, so a reference to it stays valid until the
// program's static objects are destroyed.
const std::vector<Check>& allChecks() {
    static const std::vector<Check> checks = {
        {"binary", "extra exports, foreign dependencies, text relocations", checkBinary},
        {"lifecycle", "crashes and state leaking across creation, set-up orders and instances",
         checkLifecycle},
        {"answers", "wrong answers to queries and to invalid requests", checkAnswers},
        {"parameter-fuzz", "bad floats and indices corrupting parameters, texts or the oscillators",
         checkParameters},
        {"dispatcher", "crashes and buffer overruns on any request with any arguments",
         checkDispatcher},
        {"processing", "NaN, infinity, subnormals, gain, overruns, in-place differences",
         checkProcessing},
        {"automation", "parameters and programs lost or mixed up during playback", checkAutomation},
        {"realtime", "allocation, locks, sleeps, system calls on the audio thread", checkRealtime},
        {"editor", "editor crashes and leaks over open/close cycles", checkEditor},
        {"editor-x11", "editor crashes and leaks inside a real X11 host window", checkEditorX11},
        {"threads", "data races between audio, automation and user-interface threads",
         checkThreads},
        {"fuzz-regressions", "every failure the fuzzer ever found coming back", checkRegressions},
        {"host-requests", "callbacks to the host it never asked for", checkHostRequests},
    };
    return checks;
}

}  // namespace validator
