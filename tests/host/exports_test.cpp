// The module's symbols: it exports its entry and nothing else (every other
// symbol a host could bind to, or clash with, stays inside), and its
// optimized eight-lane loop keeps its vector operations inline.
#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<char> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Calls `take` with each symbol the module defines in a symbol table of this
// type (SHT_DYNSYM, or SHT_SYMTAB where the module is not stripped), and
// answers whether there is such a table.
template <class Take>
bool forEachDefinedSymbol(const std::vector<char>& image, uint32_t type, Take take) {
    if (image.size() < sizeof(Elf64_Ehdr)) return false;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
    bool found = false;
    for (int s = 0; s < header->e_shnum; ++s) {
        if (sections[s].sh_type != type) continue;
        found = true;
        const Elf64_Shdr& strings = sections[sections[s].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[s].sh_offset);
        size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
        for (size_t i = 0; i < count; ++i) {
            const Elf64_Sym& symbol = symbols[i];
            if (symbol.st_shndx == SHN_UNDEF) continue;
            take(symbol, image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return found;
}

// Names of the symbols the dynamic symbol table defines with global or weak
// binding.
std::set<std::string> exportedSymbols(const std::vector<char>& image) {
    std::set<std::string> names;
    forEachDefinedSymbol(image, SHT_DYNSYM, [&](const Elf64_Sym& symbol, const char* name) {
        int binding = ELF64_ST_BIND(symbol.st_info);
        if (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE)
            names.insert(name);
    });
    return names;
}

TEST(Exports, OnlyTheEntryIsExported) {
    std::vector<char> image = readFile(PULSEWANE_SO);
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr)) << PULSEWANE_SO;
    ASSERT_EQ(std::string(image.data(), 4), std::string(ELFMAG, 4));
    EXPECT_EQ(exportedSymbols(image), std::set<std::string>{"VSTPluginMain"});
}

#if PULSEWANE_OPTIMIZED_MODULE
std::string demangled(const char* name) {
    int status = 0;
    char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 ? plain : name;
    std::free(plain);
    return result;
}

// The eight-lane loop is one function compiled for AVX into which the
// compiler inlines every vector operation; an operation left out of line is
// a call for each use, several per sample, and makes the loop about three
// times slower. Such an operation shows in the symbol table as a function of
// its own.
TEST(Exports, TheEightLaneLoopKeepsItsVectorOperationsInline) {
    std::vector<char> image = readFile(PULSEWANE_SO);
    std::vector<std::string> outOfLine;
    bool hasTable = forEachDefinedSymbol(image, SHT_SYMTAB, [&](const Elf64_Sym& symbol, const char* name) {
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC) return;
        std::string plain = demangled(name);
        if (plain.rfind("Lanes8::", 0) == 0) outOfLine.push_back(plain);
    });
    if (!hasTable) GTEST_SKIP() << "the module is stripped";
    EXPECT_TRUE(outOfLine.empty()) << outOfLine.front();
}
#endif

}  // namespace
