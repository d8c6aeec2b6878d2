// The real-time checks' kernel-level count, the same for every edition:
// the calls under test run on a thread a SyscallWatch watches, and any
// system call they make between begin and end fails the check, whatever
// path it took to the kernel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tests/validator/check.h"
#include "tests/validator/syscall_watch.h"

namespace validator {

// Runs `work` on a watched thread; `work` answers how many calls it made
// inside the watch's windows. A system call fails `result` with
// "`calls` made N system calls (numbers ...)". Answers the figure: "N `unit`
// watched by seccomp, N system calls", or why the kernel could not watch.
std::string countKernelCalls(Result& result, const std::string& calls, const std::string& unit,
                             const std::function<int64_t(SyscallWatch&)>& work);

}  // namespace validator
