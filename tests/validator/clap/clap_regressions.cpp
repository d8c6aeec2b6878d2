// Every input the CLAP fuzzer keeps in its corpus, replayed through the
// built plug-in file as host-call scripts (clap_host_script.h).
#include "tests/validator/clap/clap_check.h"
#include "tests/validator/clap/clap_host_script.h"
#include "tests/validator/corpus_replay.h"

namespace validator::clap {

void checkClapRegressions(ClapContext& context, Result& result) {
    replayCorpus(context.corpusDir, result, [&](const std::vector<uint8_t>& bytes) {
        ClapScriptOutcome o = runClapHostScript(context.module->entry(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

}  // namespace validator::clap
