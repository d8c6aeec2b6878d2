// A fuzzer's corpus replayed as regression cases, the same for every
// edition: each file of the folder, in name order, handed to the edition's
// own script runner, whose broken expectation fails the check under the
// file's name. Each edition's check gives the runner; this walks the folder
// and writes the figures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/validator/check.h"

namespace validator {

// What replaying one corpus file did.
struct Replayed {
    int64_t calls = 0;
    int64_t instances = 0;
    std::string violation;  // empty when every expectation held
};

// Skips when `corpusDir` is empty (no --corpus given).
void replayCorpus(const std::string& corpusDir, Result& result,
                  const std::function<Replayed(const std::vector<uint8_t>&)>& replay);

}  // namespace validator
