// Every input the VST 2 fuzzer keeps in its corpus, replayed through the
// built module as host-call scripts (vst2_host_script.h): what once crashed
// or broke an expectation stays a case here.
#include "tests/validator/corpus_replay.h"
#include "tests/validator/vst2/vst2_check.h"
#include "tests/validator/vst2/vst2_host_script.h"

namespace validator {

void checkRegressions(Vst2Context& context, Result& result) {
    replayCorpus(context.corpusDir, result, [&](const std::vector<uint8_t>& bytes) {
        ScriptOutcome o = runHostScript(context.module->entry(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

}  // namespace validator
