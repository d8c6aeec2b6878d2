// The module as a file: it exports VSTPluginMain and nothing else (a second
// export can collide with the host's or another plug-in's symbols), it needs
// only the C and C++ runtimes, cairo, X11 and what those two pull in, and it
// has no text relocations or writable code. The LV2 DSP binary the same,
// with lv2_descriptor and the runtimes alone.
#include <cstdio>
#include <set>

#include "tests/validator/check.h"
#include "tests/validator/elf_file.h"

namespace validator {

namespace {

// Every library that `roots` pull in, found through their NEEDED lists.
std::set<std::string> closure(std::vector<std::string> roots) {
    std::set<std::string> seen;
    while (!roots.empty()) {
        std::string name = roots.back();
        roots.pop_back();
        if (!seen.insert(name).second) continue;
        std::string path = findLibrary(name);
        std::string error;
        if (path.empty()) continue;
        if (auto info = readElf(path, error))
            for (const auto& n : info->needed) roots.push_back(n);
    }
    return seen;
}

// What both editions' binaries share: exactly one export, NEEDED entries
// only among `allowed` (plus the runtimes and the sanitizer's), no text
// relocations, no writable code, no executable stack.
void checkFile(Context& context, Result& result, const std::string& entry, std::set<std::string> allowed,
               const std::string& notAllowedWhy) {
    std::string error;
    auto info = readElf(context.modulePath, error);
    if (!result.expect(info.has_value(), error)) return;

    std::string exports;
    for (const auto& s : info->exportedSymbols) {
        exports += s + " ";
        result.expect(s == entry, "exports " + s + " besides " + entry);
    }
    result.expect(info->exportedSymbols.size() == 1, "does not export exactly " + entry + ": " + exports);

    // The C library includes its old split-off parts (libdl, libpthread, librt).
    for (const char* base : {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libdl.so.2",
                             "libpthread.so.0", "librt.so.1", "ld-linux-x86-64.so.2"})
        allowed.insert(base);
    if (context.sanitizer == Sanitizer::address) {
        allowed.insert("libasan.so.8");
        allowed.insert("libubsan.so.1");
    } else if (context.sanitizer == Sanitizer::thread) {
        allowed.insert("libtsan.so.2");
    }
    std::string needed;
    for (const auto& n : info->needed) {
        needed += n + " ";
        result.expect(allowed.count(n) > 0, "needs " + n + ", " + notAllowedWhy);
    }
    result.expect(!info->textRelocations, "has text relocations (DT_TEXTREL)");
    result.expect(!info->writableExecutableSegment, "has a segment both writable and executable");
    result.expect(!info->executableStack, "asks for an executable stack");
    result.figures("exports: " + exports + "| needs: " + needed);
}

}  // namespace

void checkBinary(Context& context, Result& result) {
    checkFile(context, result, "VSTPluginMain", closure({"libcairo.so.2", "libX11.so.6"}),
              "which is neither a runtime nor cairo's or X11's");
}

// The LV2 DSP binary runs in hosts that load it without any display (lv2apply,
// lv2bench, a headless Ardour): it needs nothing but the runtimes, so no
// cairo and no X11, directly or through anything it needs.
void checkLv2Binary(Context& context, Result& result) {
    checkFile(context, result, "lv2_descriptor", {}, "which is no runtime (the DSP binary links no GUI library)");
    std::string error;
    auto info = readElf(context.modulePath, error);
    if (!info) return;
    for (const auto& n : closure(info->needed))
        for (const char* gui : {"libX11", "libxcb", "libcairo", "libXext", "libXrender"})
            result.expect(n.rfind(gui, 0) != 0, "pulls in " + n + " through its NEEDED libraries");
}

}  // namespace validator
