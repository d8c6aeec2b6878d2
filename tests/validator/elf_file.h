// Just enough of an ELF64 reader for the binary check: the dynamic symbols a
// module exports, its direct NEEDED libraries, its text-relocation marks and
// its program headers' permissions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace validator {

struct ElfInfo {
    std::vector<std::string> exportedSymbols;  // defined, global or weak, default/protected
    std::vector<std::string> needed;
    bool textRelocations = false;  // DT_TEXTREL or DF_TEXTREL
    bool writableExecutableSegment = false;
    bool executableStack = false;
};

// Empty with `error` set when the file is no ELF64 little-endian object.
std::optional<ElfInfo> readElf(const std::string& path, std::string& error);

// Where the dynamic loader would find a library by its soname, or empty.
std::string findLibrary(const std::string& soname);

}  // namespace validator
