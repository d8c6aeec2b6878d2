// pulsewane-clap-validator: loads Pulsewane.clap as a CLAP host does and
// runs every check against it, one line per check, closing with
// "N passed, N failed".
//
//   pulsewane-clap-validator [--require-realtime-probe] [--corpus DIR]
//                            [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.clap
//
// The X11 checks re-run this program as a child with --x11-child MODE and
// DISPLAY set to the Xvfb server the check started.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/validator/clap/clap_check.h"
#include "tests/validator/audio.h"
#include "tests/validator/suite_main.h"

using namespace validator;
using namespace validator::clap;

namespace validator::clap {

void checkClapBinary(ClapContext&, Result&);
void checkClapLifecycle(ClapContext&, Result&);
void checkClapAnswers(ClapContext&, Result&);
void checkClapProcessing(ClapContext&, Result&);
void checkClapEvents(ClapContext&, Result&);
void checkClapRealtime(ClapContext&, Result&);
void checkClapGui(ClapContext&, Result&);
void checkClapThreads(ClapContext&, Result&);
void checkClapRegressions(ClapContext&, Result&);

const std::vector<ClapCheck>& allClapChecks() {
    static const std::vector<ClapCheck> checks = {
        {"binary", "extra exports, foreign dependencies, text relocations", checkClapBinary},
        {"lifecycle", "crashes and state leaking across creation, activation orders and instances",
         checkClapLifecycle},
        {"answers", "wrong answers to queries and to invalid requests, writes past host buffers",
         checkClapAnswers},
        {"processing", "NaN, infinity, subnormals, gain, overruns, in-place differences at any rate and block",
         checkClapProcessing},
        {"events", "parameter events lost, misplaced or misread (order, range, ids, spaces, sizes)",
         checkClapEvents},
        {"realtime", "allocation, locks, sleeps, system calls in process and flush", checkClapRealtime},
        {"gui-x11", "GUI crashes and leaks inside a real X11 host window, floating and embedded",
         checkClapGui},
        {"threads", "data races between the audio thread and the main thread with the GUI open",
         checkClapThreads},
        {"fuzz-regressions", "every failure the fuzzer ever found coming back", checkClapRegressions},
    };
    return checks;
}

std::unique_ptr<claptest::Instance> makeInstance(ClapContext& context, claptest::TestHost& host,
                                                 Result& result) {
    std::string why;
    auto instance = claptest::Instance::create(*context.module, host, &why);
    if (!instance) result.fail("no instance: " + why);
    return instance;
}

void randomKnobs(std::mt19937& rng, float values[kKnobs]) { randomKnobValues(rng, values); }

void addKnobEvents(claptest::EventList& events, const float values[kKnobs], uint32_t time) {
    for (uint32_t i = 0; i < kKnobs; ++i) events.paramValue(time, i, values[i]);
}

}  // namespace validator::clap

int main(int argc, char** argv) {
    ClapContext context;
    return suiteMain<claptest::ClapModule>(
        argc, argv,
        "usage: pulsewane-clap-validator [--require-realtime-probe] [--corpus DIR]\n"
        "                                [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.clap\n",
        allClapChecks(), context, &claptest::ClapModule::load,
        [&context](const SuiteOptions& options) {
            // The X11 checks' child, on the server its parent started.
            return options.x11Child.empty() ? -1 : runClapX11Child(context.modulePath, options.x11Child);
        });
}
