// Counts every system call one thread makes inside marked windows, whatever
// makes it (the C library's internals, inline system calls, a lock under
// contention): a seccomp filter installed on that thread alone hands each of
// its calls to a supervisor thread, which counts it and lets it go on
// unchanged. The interposer only sees calls that cross into the C library
// by name; this sees what reaches the kernel.
//
// The supervisor makes no call that could wait for the watched thread (no
// heap, no lock, raw system calls only), so a watched thread holding the
// heap's lock cannot stall it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace validator {

class SyscallWatch {
public:
    // Runs `work` on a new, watched thread. False with `why` when the kernel
    // offers no seccomp user notification here.
    static bool run(const std::function<void(SyscallWatch&)>& work, std::string& why);

    void begin() { window.store(true); }
    void end() { window.store(false); }

    int64_t count() const { return calls.load(); }
    // The first system call numbers counted, for failure messages.
    std::string numbers() const;

private:
    std::atomic<bool> window{false};
    std::atomic<int64_t> calls{0};
    static constexpr int kKept = 8;
    std::atomic<int32_t> firstNumbers[kKept] = {};
    friend struct SyscallSupervisor;
};

}  // namespace validator
