/*
 * Looks up the interposer's hooks at run time and proves that they count before a check relies on
 * them. realtimeProbeReady is the gate: it asks whether the hooks were found, then has
 * probeSeesForbiddenCalls open a begin/end window around a few deliberate calls and read the
 * totals.
 */
#include "tests/validator/rt_probe.h"

#include "tests/validator/check.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>

namespace validator {

namespace {

// Through volatile pointers, so the compiler keeps the calls.
void* (*volatile probeMalloc)(size_t) = std::malloc;
void (*volatile probeFree)(void*) = std::free;
int (*volatile probeLock)(pthread_mutex_t*) = pthread_mutex_lock;
int (*volatile probeUsleep)(useconds_t) = usleep;

}  // namespace

// The answer is whether missing is empty, and names are only appended to it, so it must come in
// empty. The totals are cleared on the way out to keep these deliberate calls out of the check's
// own count.
bool probeSeesForbiddenCalls(RtProbe& probe, std::string& missing) {
    pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
    probe.clear();
    probe.begin();
    probeFree(probeMalloc(32));
    probe.end();
    // The pair should count twice, once for malloc and once for free; a total of 1 means that one
    // of them went unseen.
    if (probe.total() < 2) missing += "malloc/free ";
    probe.clear();
    probe.begin();
    probeLock(&m);
    probe.end();
    // Unlocked after the window has closed, so that the lock alone has to produce the count.
    pthread_mutex_unlock(&m);
    if (probe.total() < 1) missing += "pthread_mutex_lock ";
    probe.clear();
    probe.begin();
    probeUsleep(1);
    probe.end();
    if (probe.total() < 1) missing += "usleep ";
    probe.clear();
    return missing.empty();
}

// dlsym answers null for a name that no loaded library defines, which makes available() false.
// begin and end call through these pointers without a test, so ask available() first.
RtProbe::RtProbe() {
    arm = reinterpret_cast<PwRtArmProc>(dlsym(RTLD_DEFAULT, "pw_rt_arm"));
    disarm = reinterpret_cast<PwRtDisarmProc>(dlsym(RTLD_DEFAULT, "pw_rt_disarm"));
    mode = reinterpret_cast<PwRtModeProc>(dlsym(RTLD_DEFAULT, "pw_rt_mode"));
}

int64_t RtProbe::total() const {
    int64_t sum = 0;
    for (int64_t c : totals) sum += c;
    return sum;
}

std::string RtProbe::describe() const {
    std::string text;
    for (int i = 0; i < rtKindCount; ++i) {
        if (!totals[i]) continue;
        if (!text.empty()) text += ", ";
        text += std::string(rtKindName(i)) + " " + std::to_string(totals[i]);
    }
    return text;
}

void RtProbe::clear() {
    for (auto& c : totals) c = 0;
}

bool realtimeProbeReady(RtProbe& probe, bool required, Result& result) {
    if (!probe.available()) {
        if (required)
            result.fail("the interposer library is not preloaded (LD_PRELOAD)");
        else
            result.skip("the interposer library is not preloaded (LD_PRELOAD)");
        return false;
    }
    std::string missing;
    return result.expect(probeSeesForbiddenCalls(probe, missing),
                         "the interposer does not see " + missing + "(the check would prove nothing)");
}

}  // namespace validator
