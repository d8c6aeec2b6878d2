// The module exports its entry and nothing else: every other symbol a host
// could bind to (or clash with) stays inside.
#include <elf.h>
#include <gtest/gtest.h>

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

// Names of the symbols the dynamic symbol table defines with global or weak
// binding.
std::set<std::string> exportedSymbols(const std::vector<char>& image) {
    std::set<std::string> names;
    if (image.size() < sizeof(Elf64_Ehdr)) return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + header->e_shoff);
    for (int s = 0; s < header->e_shnum; ++s) {
        if (sections[s].sh_type != SHT_DYNSYM) continue;
        const Elf64_Shdr& strings = sections[sections[s].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[s].sh_offset);
        size_t count = sections[s].sh_size / sizeof(Elf64_Sym);
        for (size_t i = 0; i < count; ++i) {
            const Elf64_Sym& symbol = symbols[i];
            int binding = ELF64_ST_BIND(symbol.st_info);
            if (symbol.st_shndx == SHN_UNDEF) continue;
            if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) continue;
            names.insert(image.data() + strings.sh_offset + symbol.st_name);
        }
    }
    return names;
}

TEST(Exports, OnlyTheEntryIsExported) {
    std::vector<char> image = readFile(PULSEWANE_SO);
    ASSERT_GT(image.size(), sizeof(Elf64_Ehdr)) << PULSEWANE_SO;
    ASSERT_EQ(std::string(image.data(), 4), std::string(ELFMAG, 4));
    EXPECT_EQ(exportedSymbols(image), std::set<std::string>{"VSTPluginMain"});
}

}  // namespace
