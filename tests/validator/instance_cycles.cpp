/*
 * Repeats an action, warm-up first, and compares resident memory before and after the counted
 * runs, trimming the heap ahead of both readings so that freed memory is not taken for growth.
 */
#include "tests/validator/instance_cycles.h"

#include "tests/validator/memory.h"
#include "tests/validator/sanitizer_probe.h"

namespace validator {

std::string CycleMemory::text(Sanitizer sanitizer) const {
    if (sanitizer == Sanitizer::address) return "LeakSanitizer clean";
    return "resident growth " + std::to_string(growth / 1024) + " KiB" +
           (residentMemoryMeaningful() ? "" : " (not judged under ThreadSanitizer)");
}

CycleMemory repeatCycles(const SuiteContext& context, Result& result, const char* what,
                         const std::function<void(int32_t)>& once) {
    CycleMemory memory;
    // A slowdown of 4 leaves 250 counted cycles; the warm-up stays at 20.
    memory.cycles = static_cast<int32_t>(1000 / context.slowdown);
    for (int32_t n = 0; n < 20; ++n) once(n);
    trimHeap();
    const int64_t before = residentBytes();
    // Numbering restarts at 0, so `once` must accept an n it has already seen.
    for (int32_t n = 0; n < memory.cycles && result.failureTotal() < 10; ++n) once(n);
    trimHeap();
    memory.growth = residentBytes() - before;
    if (context.sanitizer == Sanitizer::address)
        result.expect(!leaksFoundNow(), std::string("LeakSanitizer found leaks after ") + what + " cycles");
    else if (residentMemoryMeaningful())
        result.expect(memory.growth <= (1 << 20), "resident memory grew by " + std::to_string(memory.growth) +
                                                      " bytes over " + std::to_string(memory.cycles) + " cycles");
    return memory;
}

}  // namespace validator
