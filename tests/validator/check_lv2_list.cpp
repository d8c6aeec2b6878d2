// The LV2 run's checks in the order they run: the file first, then what a
// host meets from instantiate on, the heavy loops last. Names match the VST 2
// checks that guard the same thing, so --only means the same in both runs.
#include "tests/validator/check.h"

namespace validator {

void checkLv2Binary(Context&, Result&);
void checkLv2Lifecycle(Context&, Result&);
void checkLv2Parameters(Context&, Result&);
void checkLv2Processing(Context&, Result&);
void checkLv2Automation(Context&, Result&);
void checkLv2Realtime(Context&, Result&);
void checkLv2Threads(Context&, Result&);
void checkLv2Regressions(Context&, Result&);

const std::vector<Check>& allLv2Checks() {
    static const std::vector<Check> checks = {
        {"binary", "extra exports, GUI libraries in the DSP binary, text relocations", checkLv2Binary},
        {"lifecycle", "crashes and state leaking across instantiate, activate, rates and instances",
         checkLv2Lifecycle},
        {"parameter-fuzz", "bad floats in control ports handled unlike the VST 2 edition or left behind",
         checkLv2Parameters},
        {"processing", "NaN, infinity, subnormals, gain, overruns, stale ports, shared-buffer layouts",
         checkLv2Processing},
        {"automation", "control changes lost or applied unlike the VST 2 edition and the core",
         checkLv2Automation},
        {"realtime", "allocation, locks, sleeps, system calls in run and connect_port", checkLv2Realtime},
        {"threads", "data races between audio, control and instantiating threads", checkLv2Threads},
        {"fuzz-regressions", "every failure the LV2 fuzzer ever found coming back", checkLv2Regressions},
    };
    return checks;
}

}  // namespace validator
