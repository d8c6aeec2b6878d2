// Every input the CLAP fuzzer keeps in its corpus, replayed through the
// built plug-in file as host-call scripts (clap_host_script.h).
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/validator/clap/clap_check.h"
#include "tests/validator/clap/clap_host_script.h"

namespace validator::clap {

void checkClapRegressions(ClapContext& context, Result& result) {
    if (context.corpusDir.empty()) {
        result.skip("no corpus given (--corpus DIR)");
        return;
    }
    DIR* dir = opendir(context.corpusDir.c_str());
    if (!result.expect(dir != nullptr, "cannot read the corpus " + context.corpusDir)) return;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    int64_t calls = 0, instances = 0;
    for (const auto& name : names) {
        std::ifstream file(context.corpusDir + "/" + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ClapScriptOutcome outcome = runClapHostScript(context.module->entry(), bytes.data(), bytes.size());
        calls += outcome.calls;
        instances += outcome.instances;
        result.expect(outcome.violation.empty(), name + ": " + outcome.violation);
    }
    result.expect(!names.empty(), "the corpus is empty");
    char figures[160];
    std::snprintf(figures, sizeof figures, "%zu corpus cases, %lld host calls, %lld instances", names.size(),
                  static_cast<long long>(calls), static_cast<long long>(instances));
    result.figures(figures);
}

}  // namespace validator::clap
