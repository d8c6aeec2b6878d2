// One named check of the validator and what it reports, and what every
// target's checks read of the run besides their own module.
//
// A check gathers failures as plain sentences (the first few are printed),
// a short line of figures for the report, or a reason to skip. It runs
// against the loaded module through its target's context; it never aborts
// the suite.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace validator {

enum class Sanitizer { none, address, thread };

// The run's options, the same in every target; each target's context adds
// the module it loaded.
struct SuiteContext {
    std::string modulePath;
    std::string selfPath;    // this program, for checks that need a fresh process
    std::string corpusDir;   // the fuzzer's corpus, replayed as regression cases
    Sanitizer sanitizer = Sanitizer::none;
    bool requireRealtimeProbe = false;
    // Heavy loops are divided by this (--slowdown; 1 unless asked).
    int64_t slowdown = 1;
    uint64_t seed = 0x5eed;
};

class Result {
public:
    void fail(const std::string& why) {
        ++failureCount;
        if (failures.size() < kKeptFailures) failures.push_back(why);
    }
    // Fails with `why` unless `ok`; answers `ok`.
    bool expect(bool ok, const std::string& why) {
        if (!ok) fail(why);
        return ok;
    }
    void skip(const std::string& why) { skipReason = why; }
    void figures(const std::string& text) { figureText = text; }

    bool failed() const { return failureCount > 0; }
    bool skipped() const { return !failed() && !skipReason.empty(); }
    int64_t failureTotal() const { return failureCount; }
    const std::vector<std::string>& keptFailures() const { return failures; }
    const std::string& skipText() const { return skipReason; }
    const std::string& figureLine() const { return figureText; }

private:
    static constexpr size_t kKeptFailures = 8;
    int64_t failureCount = 0;
    std::vector<std::string> failures;
    std::string skipReason;
    std::string figureText;
};

// A check of a target whose checks read a `Context`.
template <class Context>
struct CheckOf {
    const char* name;
    const char* guards;  // what the check protects against, one line
    void (*run)(Context&, Result&);
};

}  // namespace validator
