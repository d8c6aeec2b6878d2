// Every input the VST 3 fuzzer keeps in its corpus, replayed through the
// built module as host-call scripts (vst3_host_script.h).
#include "tests/validator/corpus_replay.h"
#include "tests/validator/vst3/vst3_check.h"
#include "tests/validator/vst3/vst3_host_script.h"

namespace validator::vst3check {

void checkVst3Regressions(Vst3Context& context, Result& result) {
    replayCorpus(context.corpusDir, result, [&](const std::vector<uint8_t>& bytes) {
        Vst3ScriptOutcome o = runVst3HostScript(context.module->factory(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

}  // namespace validator::vst3check
