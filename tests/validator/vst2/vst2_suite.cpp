// pulsewane-validator: loads Pulsewane.so as a host does and runs every
// check against it, one line per check, closing with "N passed, N failed".
//
//   pulsewane-validator [--require-realtime-probe] [--corpus DIR]
//                       [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.so
//
// --slowdown divides the heavy loops' counts, for a slow machine (default
// 1: even under ThreadSanitizer the whole suite takes well under a minute).
// The X11 editor check re-runs this program as a child with --x11-child so
// that the plug-in's display connection lives and dies with the server the
// check started.
#include <memory>
#include <string>

#include "tests/validator/suite_main.h"
#include "tests/validator/vst2/vst2_check.h"

using namespace validator;

namespace validator {

// The checks in the order they run: the file first, then what a host meets
// from the first request on, the heavy loops last.
void checkBinary(Vst2Context&, Result&);
void checkLifecycle(Vst2Context&, Result&);
void checkAnswers(Vst2Context&, Result&);
void checkParameters(Vst2Context&, Result&);
void checkDispatcher(Vst2Context&, Result&);
void checkProcessing(Vst2Context&, Result&);
void checkAutomation(Vst2Context&, Result&);
void checkRealtime(Vst2Context&, Result&);
void checkEditor(Vst2Context&, Result&);
void checkEditorX11(Vst2Context&, Result&);
void checkThreads(Vst2Context&, Result&);
void checkRegressions(Vst2Context&, Result&);
void checkHostRequests(Vst2Context&, Result&);

const std::vector<Vst2Check>& allVst2Checks() {
    static const std::vector<Vst2Check> checks = {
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

int main(int argc, char** argv) {
    Vst2Context context;
    return suiteMain<PluginModule>(
        argc, argv,
        "usage: pulsewane-validator [--require-realtime-probe] [--corpus DIR]\n"
        "                           [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.so\n",
        allVst2Checks(), context,
        [](const std::string& path, std::string& error) { return PluginModule::load(path, error); },
        [&context](const SuiteOptions& options) {
            // The X11 check's child, on the server its parent started.
            return options.x11Child.empty() ? -1 : runX11Child(context.modulePath);
        });
}
