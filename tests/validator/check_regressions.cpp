// Every input the fuzzer keeps in its corpus, replayed through the built
// module as host-call scripts (host_script.h): what once crashed or broke an
// expectation stays a case here.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/validator/check.h"
#include "tests/validator/host_script.h"

namespace validator {

void checkRegressions(Context& context, Result& result) {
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
        ScriptOutcome outcome = runHostScript(context.module->entry(), bytes.data(), bytes.size());
        calls += outcome.calls;
        instances += outcome.instances;
        result.expect(outcome.violation.empty(), name + ": " + outcome.violation);
    }
    result.expect(!names.empty(), "the corpus is empty");
    char figures[160];
    std::snprintf(figures, sizeof figures, "%zu corpus cases, %lld host calls, %lld instances",
                  names.size(), static_cast<long long>(calls), static_cast<long long>(instances));
    result.figures(figures);
}

}  // namespace validator
