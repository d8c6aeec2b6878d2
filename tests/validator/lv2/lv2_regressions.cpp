// Every input the LV2 fuzzer keeps in its corpus, replayed through the
// built DSP binary as host-call scripts (lv2_script.h): what once crashed
// or broke an expectation stays a case here.
#include <string>

#include "tests/validator/corpus_replay.h"
#include "tests/validator/lv2/lv2_check.h"
#include "tests/validator/lv2/lv2_ports.h"
#include "tests/validator/lv2/lv2_script.h"

namespace validator {

void checkLv2Regressions(Lv2Context& context, Result& result) {
    if (!result.expect(context.module->plugin() != nullptr, std::string("no descriptor has the URI ") + kPluginUri))
        return;
    replayCorpus(context.corpusDir, result, [&](const std::vector<uint8_t>& bytes) {
        Lv2ScriptOutcome o =
            runLv2Script(context.module->plugin(), context.module->bundlePath(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

}  // namespace validator
