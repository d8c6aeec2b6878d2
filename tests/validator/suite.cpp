// pulsewane-validator: loads Pulsewane.so as a host does and runs every
// check against it, one line per check, closing with "N passed, N failed".
//
//   pulsewane-validator [--require-realtime-probe] [--corpus DIR]
//                       [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.so
//   pulsewane-validator [same options] [--reference PATH/Pulsewane.so]
//                       --lv2 PATH/Pulsewane.lv2
//
// --lv2 checks the LV2 edition instead: its DSP binary (or the bundle that
// holds it), with the LV2 checks; the VST 2 module given by --reference is
// the output the LV2 edition must equal to the bit.
// --slowdown divides the heavy loops' counts, for a slow machine (default
// 1: even under ThreadSanitizer the whole suite takes well under a minute).
// The X11 editor check re-runs this program as a child with --x11-child so
// that the plug-in's display connection lives and dies with the server the
// check started.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "tests/validator/check.h"
#include "tests/validator/lv2_host.h"
#include "tests/validator/sanitizer_probe.h"
#include "tests/validator/x11_child.h"

using namespace validator;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: pulsewane-validator [--require-realtime-probe] [--corpus DIR]\n"
                 "                           [--only NAME,NAME] [--slowdown N] [--list] PATH/Pulsewane.so\n"
                 "       pulsewane-validator [same options] [--reference PATH/Pulsewane.so]\n"
                 "                           --lv2 PATH/Pulsewane.lv2\n");
    return 2;
}

std::string selfPath() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    path[n] = 0;
    return path;
}

void printResult(const Check& check, const Result& result) {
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
    Context context;
    std::set<std::string> only;
    bool list = false;
    std::string x11Display;
    int64_t slowdown = 0;
    std::string lv2Path;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--require-realtime-probe") context.requireRealtimeProbe = true;
        else if (arg == "--corpus" && i + 1 < argc) context.corpusDir = argv[++i];
        else if (arg == "--list") list = true;
        else if (arg == "--slowdown" && i + 1 < argc) slowdown = std::atoll(argv[++i]);
        else if (arg == "--x11-child" && i + 1 < argc) x11Display = argv[++i];
        else if (arg == "--lv2" && i + 1 < argc) lv2Path = argv[++i];
        else if (arg == "--reference" && i + 1 < argc) context.modulePath = argv[++i];
        else if (arg == "--only" && i + 1 < argc) {
            std::stringstream names(argv[++i]);
            for (std::string name; std::getline(names, name, ',');) only.insert(name);
        } else if (!arg.empty() && arg[0] == '-') return usage();
        else context.modulePath = arg;
    }
    const auto& checks = lv2Path.empty() ? allChecks() : allLv2Checks();
    if (list) {
        for (const auto& check : checks) std::printf("%-18s %s\n", check.name, check.guards);
        return 0;
    }
    if (context.modulePath.empty() && lv2Path.empty()) return usage();
    if (!x11Display.empty()) return runX11Child(context.modulePath, x11Display);

    // Only the X11 check talks to an X server, and only to its own.
    unsetenv("DISPLAY");
    context.selfPath = selfPath();
    context.sanitizer = activeSanitizer();
    context.slowdown = slowdown > 0 ? slowdown : 1;

    std::string error;
    auto loadFailed = [](const char* what, const std::string& why) {
        std::printf("FAIL %-18s %s\n", what, why.c_str());
        std::printf("0 passed, 1 failed\n");
        return 1;
    };
    std::unique_ptr<PluginModule> module;
    if (!context.modulePath.empty()) {
        module = PluginModule::load(context.modulePath, error, !lv2Path.empty());
        if (!module) return loadFailed(lv2Path.empty() ? "load" : "load-reference", error);
        context.module = module.get();
    }
    std::unique_ptr<Lv2Module> lv2;
    if (!lv2Path.empty()) {
        lv2 = Lv2Module::load(lv2Path, error);
        if (!lv2) return loadFailed("load", error);
        context.lv2 = lv2.get();
        context.modulePath = lv2->path();
    }

    int passed = 0, failed = 0, skipped = 0;
    for (const auto& check : checks) {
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
    lv2.reset();
    module.reset();
    if (skipped) std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    else std::printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
