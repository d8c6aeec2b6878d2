// The plug-in file as a file: it exports clap_entry and nothing else, needs
// only the C and C++ runtimes, cairo, X11 and what those two pull in, and
// has no text relocations or writable code.
#include <set>

#include "tests/validator/clap/clap_check.h"
#include "tests/validator/elf_file.h"

namespace validator::clap {

namespace {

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

}  // namespace

void checkClapBinary(ClapContext& context, Result& result) {
    std::string error;
    auto info = readElf(context.modulePath, error);
    if (!result.expect(info.has_value(), error)) return;

    std::string exports;
    for (const auto& s : info->exportedSymbols) {
        exports += s + " ";
        result.expect(s == "clap_entry", "exports " + s + " besides clap_entry");
    }
    result.expect(info->exportedSymbols.size() == 1, "does not export exactly clap_entry: " + exports);

    std::set<std::string> allowed = closure({"libcairo.so.2", "libX11.so.6"});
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
        result.expect(allowed.count(n) > 0, "needs " + n + ", which is neither a runtime nor cairo's or X11's");
    }
    result.expect(!info->textRelocations, "has text relocations (DT_TEXTREL)");
    result.expect(!info->writableExecutableSegment, "has a segment both writable and executable");
    result.expect(!info->executableStack, "asks for an executable stack");
    result.figures("exports: " + exports + "| needs: " + needed);
}

}  // namespace validator::clap
