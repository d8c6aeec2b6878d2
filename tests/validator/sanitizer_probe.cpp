#include "tests/validator/sanitizer_probe.h"

#include <atomic>

namespace {
std::atomic<int64_t> tsanReports{0};
std::atomic<int64_t> ubsanReports{0};
}

// UndefinedBehaviorSanitizer calls this for every report, also for those it
// goes on after (a float-to-int conversion out of range, with GCC).
extern "C" __attribute__((visibility("default"))) void __ubsan_on_report() {
    ubsanReports.fetch_add(1);
}

#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer calls this for every report it prints.
extern "C" __attribute__((visibility("default"))) void __tsan_on_report(void*) {
    tsanReports.fetch_add(1);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __lsan_do_recoverable_leak_check();
#endif

namespace validator {

Sanitizer activeSanitizer() {
#if defined(__SANITIZE_THREAD__)
    return Sanitizer::thread;
#elif defined(__SANITIZE_ADDRESS__)
    return Sanitizer::address;
#else
    return Sanitizer::none;
#endif
}

bool residentMemoryMeaningful() { return activeSanitizer() == Sanitizer::none; }

int64_t threadSanitizerReports() { return tsanReports.load(); }

int64_t undefinedBehaviorReports() { return ubsanReports.load(); }

bool leaksFoundNow() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

}  // namespace validator
