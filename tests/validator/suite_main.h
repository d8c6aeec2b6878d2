// What the validator's programs (one a target: VST 2, LV2, CLAP, VST 3)
// share around their checks: the options every run takes, running one check
// with the sanitizers' reports charged to it, its report line, and the
// closing count. Each program keeps its own context and check list; the
// templates take any.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/validator/check.h"
#include "tests/validator/sanitizer_probe.h"

namespace validator {

// The options every program takes; a program may read its own besides.
struct SuiteOptions {
    bool requireRealtimeProbe = false;
    std::string corpusDir;
    std::set<std::string> only;  // empty: every check
    bool list = false;
    int64_t slowdown = 0;        // 0 when not given
    std::string x11Child;        // the --x11-child argument, in a child run
    std::string modulePath;      // the last plain argument
};

// Reads argv[i] (and its value, moving i on) into `options` when it is one
// of the shared options or a plain argument; false for anything else.
bool readSuiteOption(int argc, char** argv, int& i, SuiteOptions& options);

// This program's own file, for checks that re-run it as a child.
std::string selfPath();

// The report of one that could not load what it checks, and the count.
int loadFailed(const char* what, const std::string& why);

// Sanitizer reports made since it was constructed, charged to a check as
// failures so that they show on the check's own line.
class SanitizerReportWatch {
public:
    SanitizerReportWatch();
    void charge(Result& result) const;

private:
    int64_t racesBefore;
    int64_t undefinedBefore;
};

void printResult(const char* name, const char* guards, const Result& result);

// Checks passed, failed and skipped, for the closing line.
class Tally {
public:
    void count(const Result& result);
    // Prints the closing line; answers the exit status.
    int finish() const;

private:
    int passed = 0, failed = 0, skipped = 0;
};

// The shared options, this program's path and its sanitizer, into a
// program's own context.
void applySuiteOptions(const SuiteOptions& options, SuiteContext& context);

template <class CheckList>
void listChecks(const CheckList& checks) {
    for (const auto& check : checks) std::printf("%-18s %s\n", check.name, check.guards);
}

// Runs each check `only` names (every one when it is empty), printing its line.
template <class CheckList, class CheckContext>
void runChecks(const CheckList& checks, const std::set<std::string>& only, CheckContext& context, Tally& tally) {
    for (const auto& check : checks) {
        if (!only.empty() && !only.count(check.name)) continue;
        Result result;
        SanitizerReportWatch watch;
        check.run(context, result);
        watch.charge(result);
        printResult(check.name, check.guards, result);
        tally.count(result);
    }
}

// The whole of a target's main: the options (`ownOption` reads argv[i],
// and its value moving i on, when it is one of the program's own; a wrong
// one prints `usage` and answers 2), --list, a child run's work when
// `child` takes it (it answers an exit status, or -1 to go on), then the
// module loaded by `load` into context.module and every check run on it,
// with no X server but the checks' own.
template <class Module, class CheckList, class CheckContext>
int suiteMain(int argc, char** argv, const char* usage, const CheckList& checks, CheckContext& context,
              const std::function<std::unique_ptr<Module>(const std::string&, std::string&)>& load,
              const std::function<int(const SuiteOptions&)>& child = {},
              const std::function<bool(int, char**, int&)>& ownOption = {}) {
    SuiteOptions options;
    for (int i = 1; i < argc; ++i)
        if (!(ownOption && ownOption(argc, argv, i)) && !readSuiteOption(argc, argv, i, options)) {
            std::fputs(usage, stderr);
            return 2;
        }
    applySuiteOptions(options, context);
    if (options.list) {
        listChecks(checks);
        return 0;
    }
    if (context.modulePath.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (child)
        if (int status = child(options); status >= 0) return status;
    unsetenv("DISPLAY");
    std::string error;
    std::unique_ptr<Module> module = load(context.modulePath, error);
    if (!module) return loadFailed("load", error);
    context.module = module.get();
    Tally tally;
    runChecks(checks, options.only, context, tally);
    context.module = nullptr;
    module.reset();
    return tally.finish();
}

}  // namespace validator
