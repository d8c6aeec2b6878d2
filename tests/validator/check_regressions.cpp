// Every input the fuzzers keep in their corpora, replayed through the built
// module as host-call scripts (host_script.h for VST 2, lv2_script.h for
// LV2): what once crashed or broke an expectation stays a case here.
#include <string>

#include "tests/validator/check.h"
#include "tests/validator/corpus_replay.h"
#include "tests/validator/host_script.h"
#include "tests/validator/lv2_host.h"
#include "tests/validator/lv2_ports.h"
#include "tests/validator/lv2_script.h"

namespace validator {

void checkRegressions(Context& context, Result& result) {
    replayCorpus(context.corpusDir, result, [&](const std::vector<uint8_t>& bytes) {
        ScriptOutcome o = runHostScript(context.module->entry(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

void checkLv2Regressions(Context& context, Result& result) {
    if (!result.expect(context.lv2->plugin() != nullptr, std::string("no descriptor has the URI ") + kPluginUri))
        return;
    replayCorpus(context.corpusDir, result, [&](const std::vector<uint8_t>& bytes) {
        Lv2ScriptOutcome o =
            runLv2Script(context.lv2->plugin(), context.lv2->bundlePath(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

}  // namespace validator
