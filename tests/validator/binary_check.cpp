/*
 * Reads a shared library through readElf and turns departures from the expected exports,
 * dependencies and segment flags into failures in the Result. libraryClosure walks NEEDED lists,
 * so a caller can build the allowed set that checkBinaryFile takes. Only an unreadable file ends
 * the check early; other faults are gathered in one run.
 */
#include "tests/validator/binary_check.h"

#include "tests/validator/elf_file.h"

namespace validator {

std::set<std::string> libraryClosure(std::vector<std::string> roots) {
    std::set<std::string> seen;
    while (!roots.empty()) {
        std::string name = roots.back();
        roots.pop_back();
        // A name already seen is skipped, which ends the walk when libraries need each other in a
        // circle.
        if (!seen.insert(name).second) continue;
        std::string path = findLibrary(name);
        std::string error;
        // A library that is not found stays in the result, but nothing it needs can be followed.
        if (path.empty()) continue;
        if (auto info = readElf(path, error))
            for (const auto& n : info->needed) roots.push_back(n);
    }
    return seen;
}

void checkBinaryFile(const std::string& path, Sanitizer sanitizer, Result& result,
                     const std::set<std::string>& entries, std::set<std::string> allowed,
                     const std::string& notAllowedWhy) {
    std::string error;
    auto info = readElf(path, error);
    if (!result.expect(info.has_value(), error)) return;

    std::string wanted;
    for (const auto& e : entries) wanted += (wanted.empty() ? "" : ", ") + e;
    std::string exports;
    std::set<std::string> found;
    for (const auto& s : info->exportedSymbols) {
        exports += s + " ";
        found.insert(s);
        result.expect(entries.count(s) > 0, "exports " + s + " besides " + wanted);
    }
    // Catches what the loop cannot: a missing entry, and a name exported twice, which the set
    // merges. One entry listed twice makes the sets equal, but the sizes are 2 and 1.
    result.expect(found == entries && info->exportedSymbols.size() == entries.size(),
                  "does not export exactly " + wanted + ": " + exports);

    // The C library includes its old split-off parts (libdl, libpthread, librt).
    for (const char* base : {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libdl.so.2",
                             "libpthread.so.0", "librt.so.1", "ld-linux-x86-64.so.2"})
        allowed.insert(base);
    if (sanitizer == Sanitizer::address) {
        allowed.insert("libasan.so.8");
        allowed.insert("libubsan.so.1");
    } else if (sanitizer == Sanitizer::thread) {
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

}  // namespace validator
