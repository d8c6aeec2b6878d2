// pulsewane-lv2-validator: loads the LV2 edition's DSP binary as lilv does
// and runs every check against it, one line per check, closing with
// "N passed, N failed".
//
//   pulsewane-lv2-validator [--require-realtime-probe] [--corpus DIR]
//                           [--only NAME,NAME] [--slowdown N] [--list]
//                           [--reference PATH/Pulsewane.so] PATH/Pulsewane.lv2
//
// The path is the DSP binary or the bundle that holds it; the VST 2 module
// given by --reference is the output the LV2 edition must equal to the bit.
#include <memory>
#include <string>

#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/suite_main.h"

using namespace validator;

namespace validator {

// The checks in the order they run: the file first, then what a host meets
// from instantiate on, the heavy loops last. Names match the VST 2 checks
// that guard the same thing, so --only means the same in both targets.
void checkLv2Binary(Lv2Context&, Result&);
void checkLv2Lifecycle(Lv2Context&, Result&);
void checkLv2Parameters(Lv2Context&, Result&);
void checkLv2Processing(Lv2Context&, Result&);
void checkLv2HostTempo(Lv2Context&, Result&);
void checkLv2Automation(Lv2Context&, Result&);
void checkLv2Realtime(Lv2Context&, Result&);
void checkLv2Threads(Lv2Context&, Result&);
void checkLv2Regressions(Lv2Context&, Result&);

const std::vector<Lv2Check>& allLv2Checks() {
    static const std::vector<Lv2Check> checks = {
        {"binary", "extra exports, GUI libraries in the DSP binary, text relocations", checkLv2Binary},
        {"lifecycle", "crashes and state leaking across instantiate, activate, rates and instances",
         checkLv2Lifecycle},
        {"parameter-fuzz", "bad floats in control ports handled unlike the VST 2 edition or left behind",
         checkLv2Parameters},
        {"processing", "NaN, infinity, subnormals, gain, overruns, stale ports, shared-buffer layouts",
         checkLv2Processing},
        {"host-tempo", "a tempo output that is unwritten, out of range, or not the host's last good tempo",
         checkLv2HostTempo},
        {"automation", "control changes lost or applied unlike the VST 2 edition and the core",
         checkLv2Automation},
        {"realtime", "allocation, locks, sleeps, system calls in run and connect_port", checkLv2Realtime},
        {"threads", "data races between audio, control and instantiating threads", checkLv2Threads},
        {"fuzz-regressions", "every failure the LV2 fuzzer ever found coming back", checkLv2Regressions},
    };
    return checks;
}

}  // namespace validator

int main(int argc, char** argv) {
    Lv2Context context;
    std::string referencePath;
    std::unique_ptr<PluginModule> reference;
    return suiteMain<Lv2Module>(
        argc, argv,
        "usage: pulsewane-lv2-validator [--require-realtime-probe] [--corpus DIR]\n"
        "                               [--only NAME,NAME] [--slowdown N] [--list]\n"
        "                               [--reference PATH/Pulsewane.so] PATH/Pulsewane.lv2\n",
        allLv2Checks(), context,
        [&](const std::string& path, std::string& error) -> std::unique_ptr<Lv2Module> {
            if (!referencePath.empty()) {
                // Kept mapped: its GUI libraries are never used, and their
                // start-up allocations would look like leaks once unmapped.
                reference = PluginModule::load(referencePath, error, true);
                if (!reference) {
                    error = "the reference: " + error;
                    return nullptr;
                }
                context.reference = reference.get();
            }
            auto module = Lv2Module::load(path, error);
            if (module) context.modulePath = module->path();
            return module;
        },
        {},
        [&referencePath](int count, char** args, int& i) {
            if (std::string(args[i]) != "--reference" || i + 1 >= count) return false;
            referencePath = args[++i];
            return true;
        });
}
