/*
 * Turns one watched run into a check and a line of text: the lambda copies the counts and numbers
 * out while the watch exists, and the check follows once the run has ended.
 */
#include "tests/validator/kernel_calls.h"

namespace validator {

std::string countKernelCalls(Result& result, const std::string& calls, const std::string& unit,
                             const std::function<int64_t(SyscallWatch&)>& work) {
    int64_t watchedCalls = 0, kernelCalls = 0;
    std::string numbers, why;
    bool ran = SyscallWatch::run(
        [&](SyscallWatch& watch) {
            watchedCalls = work(watch);
            kernelCalls = watch.count();
            numbers = watch.numbers();
        },
        why);
    // `result` gets no failure here; the reason appears only in the returned text.
    if (!ran) return "no kernel-level count (" + why + ")";
    result.expect(kernelCalls == 0,
                  calls + " made " + std::to_string(kernelCalls) + " system calls (numbers " + numbers + ")");
    return std::to_string(watchedCalls) + " " + unit + " watched by seccomp, " + std::to_string(kernelCalls) +
           " system calls";
}

}  // namespace validator
