// pulsewane-vst3-validator: loads a VST 3 module as a VST 3 host does and
// runs every check against it, one line per check, closing with
// "N passed, N failed".
//
//   pulsewane-vst3-validator [--require-realtime-probe] [--corpus DIR] [--only NAME,NAME]
//                            [--slowdown N] [--list] PATH/Name.vst3/Contents/x86_64-linux/Name.so
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/validator/audio.h"
#include "tests/validator/suite_main.h"
#include "tests/validator/vst3/vst3_check.h"

using namespace validator;
using namespace validator::vst3check;

namespace validator::vst3check {

// Ties the checks to the command line: main passes a table of named check functions, a context and
// the module loader to the shared suiteMain. These declarations let the table take the addresses
// of functions defined in other files. The remaining functions are helpers for the checks; those
// that create instances record a failure in the caller's Result and return null, so a caller tests
// the pointer and leaves without reporting again.
void checkVst3Binary(Vst3Context&, Result&);
void checkVst3Lifecycle(Vst3Context&, Result&);
void checkVst3Answers(Vst3Context&, Result&);
void checkVst3Processing(Vst3Context&, Result&);
void checkVst3Automation(Vst3Context&, Result&);
void checkVst3Realtime(Vst3Context&, Result&);
void checkVst3Threads(Vst3Context&, Result&);
void checkVst3Regressions(Vst3Context&, Result&);
void checkVst3Gui(Vst3Context&, Result&);

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A new check needs a declaration above and a row here.
const std::vector<Vst3Check>& allVst3Checks() {
    static const std::vector<Vst3Check> checks = {
        {"binary", "exports beyond the three entries, foreign dependencies, text relocations", checkVst3Binary},
        {"lifecycle", "crashes and sound leaking across entry/exit, creation, Ardour's and Qtractor's orders, instances",
         checkVst3Lifecycle},
        {"answers", "wrong answers to queries and to invalid requests, unterminated texts", checkVst3Answers},
        {"processing", "NaN, infinity, subnormals, gain, overruns, in-place differences at any rate and block",
         checkVst3Processing},
        {"automation", "parameter points lost, misplaced or misread (offsets to numSamples, range, ids)",
         checkVst3Automation},
        {"realtime", "allocation, locks, sleeps, system calls in process", checkVst3Realtime},
        {"gui-x11", "editor crashes and leaks inside a real X11 host window, the window gone first",
         checkVst3Gui},
        {"threads", "data races between the audio thread and the controller's thread", checkVst3Threads},
        {"fuzz-regressions", "every failure the fuzzer ever found coming back", checkVst3Regressions},
    };
    return checks;
}

std::unique_ptr<vst3test::Vst3Instance> makeInstance(Vst3Context& context, Result& result) {
    std::string why;
    auto instance = vst3test::Vst3Instance::create(*context.module, why);
    if (!instance) result.fail("no instance: " + why);
    return instance;
}

// Null from makeInstance passes straight through, as its failure is already recorded. An instance
// that refuses to start is destroyed on return, so callers get either a running instance or null.
std::unique_ptr<vst3test::Vst3Instance> startedInstance(Vst3Context& context, Result& result, double rate,
                                                        int32_t maxBlock) {
    auto instance = makeInstance(context, result);
    if (instance && !instance->start(rate, maxBlock)) {
        result.fail("setupProcessing or setActive refused at " + std::to_string(rate));
        return nullptr;
    }
    return instance;
}

void randomKnobs(std::mt19937& rng, float values[kKnobs]) { randomKnobValues(rng, values); }

// Adds one point per knob, all at the same offset, using the knob's index as its parameter id.
// Points already in the list are not cleared, so callers wanting these alone start with an empty
// one.
void addKnobPoints(vst3test::ParameterChanges& changes, const float values[kKnobs], int32_t offset) {
    for (uint32_t i = 0; i < kKnobs; ++i) changes.add(i, offset, values[i]);
}

}  // namespace validator::vst3check

int main(int argc, char** argv) {
    Vst3Context context;
    return suiteMain<vst3test::Vst3Module>(
        argc, argv,
        "usage: pulsewane-vst3-validator [--require-realtime-probe] [--corpus DIR] [--only NAME,NAME]\n"
        "                                [--slowdown N] [--list] PATH/Name.so\n",
        allVst3Checks(), context, &vst3test::Vst3Module::load);
}
