// One named check of the validator and what it reports.
//
// A check gathers failures as plain sentences (the first few are printed),
// a short line of figures for the report, or a reason to skip. It runs
// against the loaded module through the context; it never aborts the suite.
//
// The suite checks one edition per run: the VST 2 module, or (--lv2) the
// LV2 DSP binary, with the VST 2 module as the reference its output must
// equal to the bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/validator/plugin_host.h"

namespace validator {

enum class Sanitizer { none, address, thread };

class Lv2Module;

struct Context {
    // The VST 2 module: the one checked, or the LV2 run's reference (then
    // null when none was given).
    PluginModule* module = nullptr;
    std::string modulePath;
    Lv2Module* lv2 = nullptr;  // the LV2 run's binary; null in a VST 2 run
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

using CheckProc = void (*)(Context&, Result&);

struct Check {
    const char* name;
    const char* guards;  // what the check protects against, one line
    CheckProc run;
};

// Every check, in the order the suite runs them.
const std::vector<Check>& allChecks();
// The checks of an LV2 run (check_lv2_list.cpp).
const std::vector<Check>& allLv2Checks();

}  // namespace validator
