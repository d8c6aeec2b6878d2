// The calls a real-time thread must never make, as the interposer counts
// them and the validator names them. Shared by both sides of the preload.
#pragma once

#include <cstdint>

namespace validator {

enum RtKind : int32_t {
    rtMalloc,
    rtCalloc,
    rtRealloc,
    rtFree,
    rtAlignedAlloc,
    rtOperatorNew,
    rtOperatorDelete,
    rtMutexLock,
    rtSleep,
    rtSystemCall,
    rtStdio,
    rtKindCount
};

inline const char* rtKindName(int32_t kind) {
    static const char* const names[rtKindCount] = {
        "malloc", "calloc", "realloc", "free", "aligned allocation", "operator new",
        "operator delete", "pthread_mutex_lock", "sleep/usleep/nanosleep", "system call",
        "stdio"};
    return kind >= 0 && kind < rtKindCount ? names[kind] : "?";
}

}  // namespace validator

// The interposer's entry points, looked up by name from the validator.
extern "C" {
using PwRtArmProc = void (*)();
// Ends the counting window and adds its counts into `counts[rtKindCount]`.
using PwRtDisarmProc = void (*)(int64_t* counts);
// 1 when allocations are counted through the sanitizer's hooks instead of
// by interposing malloc itself.
using PwRtModeProc = int (*)();
}
