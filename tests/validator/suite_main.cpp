/*
 * Turns the command line into a check context, and each check's Result into a printed line, a
 * share of the closing count and the exit status. A SanitizerReportWatch is constructed before a
 * check runs and charged after it; charging must come before printResult and Tally::count, because
 * both read the failures it adds. A module that cannot be loaded takes a shorter way through
 * loadFailed, which prints its own closing count.
 */
#include "tests/validator/suite_main.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/validator/sanitizer_probe.h"

namespace validator {

// An option that needs a value matches only when another argument follows; a closing "--corpus"
// falls through to the dash test and is refused.
bool readSuiteOption(int argc, char** argv, int& i, SuiteOptions& options) {
    std::string arg = argv[i];
    if (arg == "--require-realtime-probe") options.requireRealtimeProbe = true;
    else if (arg == "--corpus" && i + 1 < argc) options.corpusDir = argv[++i];
    else if (arg == "--list") options.list = true;
    else if (arg == "--slowdown" && i + 1 < argc) options.slowdown = std::atoll(argv[++i]);
    else if (arg == "--x11-child" && i + 1 < argc) options.x11Child = argv[++i];
    else if (arg == "--only" && i + 1 < argc) {
        std::stringstream names(argv[++i]);
        for (std::string name; std::getline(names, name, ',');) options.only.insert(name);
    } else if (!arg.empty() && arg[0] == '-') return false;
    else options.modulePath = arg;
    return true;
}

void applySuiteOptions(const SuiteOptions& options, SuiteContext& context) {
    context.requireRealtimeProbe = options.requireRealtimeProbe;
    context.corpusDir = options.corpusDir;
    context.modulePath = options.modulePath;
    context.selfPath = selfPath();
    context.sanitizer = activeSanitizer();
    // atoll reads text that is no number as 0; that and negative values become 1, so the result
    // can be divided by.
    context.slowdown = options.slowdown > 0 ? options.slowdown : 1;
}

std::string selfPath() {
    char path[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = 0;
    return path;
}

int loadFailed(const char* what, const std::string& why) {
    std::printf("FAIL %-18s %s\n", what, why.c_str());
    std::printf("0 passed, 1 failed\n");
    return 1;
}

SanitizerReportWatch::SanitizerReportWatch()
    : racesBefore(threadSanitizerReports()), undefinedBefore(undefinedBehaviorReports()) {}

// The counts run for the whole process, so only the growth is charged: 2 before and 5 now make 3.
void SanitizerReportWatch::charge(Result& result) const {
    if (int64_t races = threadSanitizerReports() - racesBefore)
        result.fail("ThreadSanitizer reported " + std::to_string(races) +
                    " data races during this check (see its log above)");
    if (int64_t undefined = undefinedBehaviorReports() - undefinedBefore)
        result.fail("UndefinedBehaviorSanitizer reported " + std::to_string(undefined) +
                    " undefined operations during this check (see its log above)");
}

void printResult(const char* name, const char* guards, const Result& result) {
    // A failure outranks a skip, here and in Tally::count.
    const char* status = result.failed() ? "FAIL" : result.skipped() ? "skip" : "ok  ";
    std::string detail = result.skipped() ? result.skipText() : result.figureLine();
    std::printf("%s %-18s %s\n", status, name, detail.c_str());
    if (result.failed()) {
        std::printf("     guards against: %s\n", guards);
        for (const auto& why : result.keptFailures()) std::printf("     - %s\n", why.c_str());
        // With 12 failures in total and 10 kept as text, this prints "and 2 more".
        int64_t more = result.failureTotal() - static_cast<int64_t>(result.keptFailures().size());
        if (more > 0) std::printf("     - and %lld more\n", static_cast<long long>(more));
    }
    std::fflush(stdout);
}

void Tally::count(const Result& result) {
    if (result.failed()) ++failed;
    else if (result.skipped()) ++skipped;
    else ++passed;
}

int Tally::finish() const {
    if (skipped) std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    else std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}

}  // namespace validator
