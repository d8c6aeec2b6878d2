// The create/destroy cycles every target's lifecycle check runs: a cycle
// repeated a thousand times must leave no leak (LeakSanitizer, in the ASan
// build) and no growth of resident memory (elsewhere, where it means
// something).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/validator/check.h"

namespace validator {

// What the cycles did to the process's memory.
struct CycleMemory {
    int32_t cycles = 0;
    int64_t growth = 0;  // resident bytes over the counted cycles
    // "LeakSanitizer clean" or "resident growth N KiB", for the figures.
    std::string text(Sanitizer sanitizer) const;
};

// Runs `once(n)` 20 times first (whatever a first use sets up for good),
// then 1,000 times (divided by --slowdown; given up after 10 failures), and
// fails on a leak or more than 1 MiB of growth; `what` names the cycles in
// the failure ("create/destroy").
CycleMemory repeatCycles(const SuiteContext& context, Result& result, const char* what,
                         const std::function<void(int32_t)>& once);

}  // namespace validator
