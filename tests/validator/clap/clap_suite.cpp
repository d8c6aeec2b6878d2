// pulsewane-clap-validator: loads Pulsewane.clap as a CLAP host does and
// runs every check against it, one line per check, closing with
// "N passed, N failed".
//
//   pulsewane-clap-validator [--require-realtime-probe] [--corpus DIR]
//                            [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.clap
//
// The X11 checks re-run this program as a child with --x11-child MODE and
// DISPLAY set to the Xvfb server the check started.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "tests/validator/clap/clap_check.h"
#include "tests/validator/sanitizer_probe.h"

using namespace validator;
using namespace validator::clap;

namespace validator::clap {

void checkClapBinary(ClapContext&, Result&);
void checkClapLifecycle(ClapContext&, Result&);
void checkClapAnswers(ClapContext&, Result&);
void checkClapProcessing(ClapContext&, Result&);
void checkClapEvents(ClapContext&, Result&);
void checkClapRealtime(ClapContext&, Result&);
void checkClapGui(ClapContext&, Result&);
void checkClapThreads(ClapContext&, Result&);
void checkClapRegressions(ClapContext&, Result&);

const std::vector<ClapCheck>& allClapChecks() {
    static const std::vector<ClapCheck> checks = {
        {"binary", "extra exports, foreign dependencies, text relocations", checkClapBinary},
        {"lifecycle", "crashes and state leaking across creation, activation orders and instances",
         checkClapLifecycle},
        {"answers", "wrong answers to queries and to invalid requests, writes past host buffers",
         checkClapAnswers},
        {"processing", "NaN, infinity, subnormals, gain, overruns, in-place differences at any rate and block",
         checkClapProcessing},
        {"events", "parameter events lost, misplaced or misread (order, range, ids, spaces, sizes)",
         checkClapEvents},
        {"realtime", "allocation, locks, sleeps, system calls in process and flush", checkClapRealtime},
        {"gui-x11", "GUI crashes and leaks inside a real X11 host window, floating and embedded",
         checkClapGui},
        {"threads", "data races between the audio thread and the main thread with the GUI open",
         checkClapThreads},
        {"fuzz-regressions", "every failure the fuzzer ever found coming back", checkClapRegressions},
    };
    return checks;
}

std::unique_ptr<claptest::Instance> makeInstance(ClapContext& context, claptest::TestHost& host,
                                                 Result& result) {
    std::string why;
    auto instance = claptest::Instance::create(*context.module, host, &why);
    if (!instance) result.fail("no instance: " + why);
    return instance;
}

void randomKnobs(std::mt19937& rng, float values[kKnobs]) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 15);
    for (uint32_t i = 0; i < kKnobs; ++i) {
        int p = pick(rng);
        values[i] = p == 0 ? 0.0f : p == 1 ? 1.0f : unit(rng);
    }
}

void addKnobEvents(claptest::EventList& events, const float values[kKnobs], uint32_t time) {
    for (uint32_t i = 0; i < kKnobs; ++i) events.paramValue(time, i, values[i]);
}

}  // namespace validator::clap

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pulsewane-clap-validator [--require-realtime-probe] [--corpus DIR]\n"
                 "                                [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.clap\n");
    return 2;
}

std::string selfPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = 0;
    return path;
}

void printResult(const ClapCheck& check, const Result& result) {
    const char* status = result.failed() ? "FAIL" : result.skipped() ? "skip" : "ok  ";
    std::string detail = result.skipped() ? result.skipText() : result.figureLine();
    std::printf("%s %-18s %s\n", status, check.name, detail.c_str());
    if (result.failed()) {
        std::printf("     guards against: %s\n", check.guards);
        for (const auto& why : result.keptFailures()) std::printf("     - %s\n", why.c_str());
        int64_t more = result.failureTotal() - static_cast<int64_t>(result.keptFailures().size());
        if (more > 0) std::printf("     - and %lld more\n", static_cast<long long>(more));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    ClapContext context;
    std::set<std::string> only;
    bool list = false;
    std::string x11Mode;
    int64_t slowdown = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--require-realtime-probe") context.requireRealtimeProbe = true;
        else if (arg == "--corpus" && i + 1 < argc) context.corpusDir = argv[++i];
        else if (arg == "--list") list = true;
        else if (arg == "--slowdown" && i + 1 < argc) slowdown = std::atoll(argv[++i]);
        else if (arg == "--x11-child" && i + 1 < argc) x11Mode = argv[++i];
        else if (arg == "--only" && i + 1 < argc) {
            std::stringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) only.insert(name);
        } else if (!arg.empty() && arg[0] == '-') return usage();
        else context.modulePath = arg;
    }
    if (list) {
        for (const auto& check : allClapChecks()) std::printf("%-18s %s\n", check.name, check.guards);
        return 0;
    }
    if (context.modulePath.empty()) return usage();
    if (!x11Mode.empty()) return runClapX11Child(context.modulePath, x11Mode);

    // Only the X11 checks talk to an X server, and only to their own.
    unsetenv("DISPLAY");
    context.selfPath = selfPath();
    context.sanitizer = activeSanitizer();
    context.slowdown = slowdown > 0 ? slowdown : 1;

    std::string error;
    auto module = claptest::ClapModule::load(context.modulePath, error);
    if (!module) {
        std::printf("FAIL %-18s %s\n", "load", error.c_str());
        std::printf("0 passed, 1 failed\n");
        return 1;
    }
    context.module = module.get();

    int passed = 0, failed = 0, skipped = 0;
    for (const auto& check : allClapChecks()) {
        if (!only.empty() && !only.count(check.name)) continue;
        Result result;
        const int64_t racesBefore = threadSanitizerReports();
        const int64_t undefinedBefore = undefinedBehaviorReports();
        check.run(context, result);
        if (int64_t races = threadSanitizerReports() - racesBefore)
            result.fail("ThreadSanitizer reported " + std::to_string(races) +
                        " data races during this check (see its log above)");
        if (int64_t undefined = undefinedBehaviorReports() - undefinedBefore)
            result.fail("UndefinedBehaviorSanitizer reported " + std::to_string(undefined) +
                        " undefined operations during this check (see its log above)");
        printResult(check, result);
        if (result.failed()) ++failed;
        else if (result.skipped()) ++skipped;
        else ++passed;
    }
    module.reset();
    if (skipped) std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    else std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
