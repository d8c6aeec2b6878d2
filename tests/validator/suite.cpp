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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tests/validator/check.h"
#include "tests/validator/lv2_host.h"
#include "tests/validator/suite_main.h"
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

}  // namespace

int main(int argc, char** argv) {
    SuiteOptions options;
    std::string lv2Path;
    for (int i = 1; i < argc; ++i) {
        if (readSuiteOption(argc, argv, i, options)) continue;
        std::string arg = argv[i];
        if (arg == "--lv2" && i + 1 < argc) lv2Path = argv[++i];
        else if (arg == "--reference" && i + 1 < argc) options.modulePath = argv[++i];
        else return usage();
    }
    Context context;
    applySuiteOptions(options, context);
    const auto& checks = lv2Path.empty() ? allChecks() : allLv2Checks();
    if (options.list) {
        listChecks(checks);
        return 0;
    }
    if (context.modulePath.empty() && lv2Path.empty()) return usage();
    if (!options.x11Child.empty()) return runX11Child(context.modulePath, options.x11Child);

    // Only the X11 check talks to an X server, and only to its own.
    unsetenv("DISPLAY");

    std::string error;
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

    Tally tally;
    runChecks(checks, options.only, context, tally);
    lv2.reset();
    module.reset();
    return tally.finish();
}
