// The plug-in binary as a file, the same for every edition: exactly the
// format's exports (another one can collide with the host's or another plug-in's
// symbols), NEEDED entries only among those allowed plus the runtimes and
// the sanitizer's, no text relocations, no writable code, no executable
// stack.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/validator/check.h"

namespace validator {

// Every library that `roots` pull in, found through their NEEDED lists.
std::set<std::string> libraryClosure(std::vector<std::string> roots);

// Checks the binary at `path`, whose exports must be exactly `entries` (one
// for most formats; VST 3 has three); a NEEDED library outside `allowed`
// fails with "needs NAME, " and `notAllowedWhy`.
void checkBinaryFile(const std::string& path, Sanitizer sanitizer, Result& result,
                     const std::set<std::string>& entries, std::set<std::string> allowed,
                     const std::string& notAllowedWhy);
inline void checkBinaryFile(const std::string& path, Sanitizer sanitizer, Result& result, const std::string& entry,
                            std::set<std::string> allowed, const std::string& notAllowedWhy) {
    checkBinaryFile(path, sanitizer, result, std::set<std::string>{entry}, std::move(allowed), notAllowedWhy);
}

}  // namespace validator
