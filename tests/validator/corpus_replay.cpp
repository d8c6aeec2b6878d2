/*
 * Replays each corpus file through the caller's runner, adds up the calls and instances, and turns
 * each violation into a failed expectation without stopping the walk.
 */
#include "tests/validator/corpus_replay.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace validator {

void replayCorpus(const std::string& corpusDir, Result& result,
                  const std::function<Replayed(const std::vector<uint8_t>&)>& replay) {
    if (corpusDir.empty()) {
        result.skip("no corpus given (--corpus DIR)");
        return;
    }
    DIR* dir = opendir(corpusDir.c_str());
    if (!result.expect(dir != nullptr, "cannot read the corpus " + corpusDir)) return;
    std::vector<std::string> names;
    // Leaving out names that start with a dot drops the . and .. entries along with hidden files.
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
    // readdir promises no order, so sorting keeps failures in the same order from run to run.
    std::sort(names.begin(), names.end());
    int64_t calls = 0, instances = 0;
    for (const auto& name : names) {
        std::ifstream file(corpusDir + "/" + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Replayed outcome = replay(bytes);
        calls += outcome.calls;
        instances += outcome.instances;
        result.expect(outcome.violation.empty(), name + ": " + outcome.violation);
    }
    // The loop checks nothing for an empty folder, which would otherwise pass.
    result.expect(!names.empty(), "the corpus is empty");
    char figures[160];
    std::snprintf(figures, sizeof figures, "%zu corpus cases, %lld host calls, %lld instances",
                  names.size(), static_cast<long long>(calls), static_cast<long long>(instances));
    result.figures(figures);
}

}  // namespace validator
