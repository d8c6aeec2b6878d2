// Every input the fuzzers keep in their corpora, replayed through the built
// module as host-call scripts (host_script.h for VST 2, lv2_script.h for
// LV2): what once crashed or broke an expectation stays a case here.
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "tests/validator/check.h"
#include "tests/validator/host_script.h"
#include "tests/validator/lv2_host.h"
#include "tests/validator/lv2_ports.h"
#include "tests/validator/lv2_script.h"

namespace validator {

namespace {

struct Replayed {
    int64_t calls = 0;
    int64_t instances = 0;
    std::string violation;
};

void replayCorpus(Context& context, Result& result,
                  const std::function<Replayed(const std::vector<uint8_t>&)>& replay) {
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
        Replayed outcome = replay(bytes);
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

}  // namespace

void checkRegressions(Context& context, Result& result) {
    replayCorpus(context, result, [&](const std::vector<uint8_t>& bytes) {
        ScriptOutcome o = runHostScript(context.module->entry(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

void checkLv2Regressions(Context& context, Result& result) {
    if (!result.expect(context.lv2->plugin() != nullptr, std::string("no descriptor has the URI ") + kPluginUri))
        return;
    replayCorpus(context, result, [&](const std::vector<uint8_t>& bytes) {
        Lv2ScriptOutcome o =
            runLv2Script(context.lv2->plugin(), context.lv2->bundlePath(), bytes.data(), bytes.size());
        return Replayed{o.calls, o.instances, o.violation};
    });
}

}  // namespace validator
