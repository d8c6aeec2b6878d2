/*
 * Reads a whole ELF file into memory and picks facts out of it by offset. readElf checks the file
 * header, takes segment permissions from the program headers, then loads the section headers
 * before walking the symbol and dynamic sections, since each of those names its string table by
 * section index. Offsets come from the file itself, so structures are fetched through readAt and
 * names through stringAt, which check them against the file's size.
 */
#include "tests/validator/elf_file.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace validator {

namespace {

template <typename T>
bool readAt(const std::vector<char>& file, uint64_t offset, T& out) {
    // Compares by subtraction because offset + sizeof(T) could wrap round for a huge offset and
    // seem to fit.
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    // Copied rather than cast, as an offset from the file need not be aligned for T.
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

// An index outside the table or the file gives an empty string, and a name with no terminator
// stops at the end of the file.
std::string stringAt(const std::vector<char>& file, uint64_t table, uint64_t tableSize, uint64_t index) {
    if (index >= tableSize || table + index >= file.size()) return {};
    const char* s = file.data() + table + index;
    return std::string(s, strnlen(s, file.size() - table - index));
}

}  // namespace

std::optional<ElfInfo> readElf(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr eh;
    // A file that cannot be opened leaves the vector empty, so it fails here with the same error.
    if (!readAt(file, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
        eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB) {
        error = path + " is no ELF64 little-endian file";
        return std::nullopt;
    }
    ElfInfo info;
    for (uint16_t i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        if (!readAt(file, eh.e_phoff + uint64_t{i} * eh.e_phentsize, ph)) break;
        if (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) && (ph.p_flags & PF_X))
            info.writableExecutableSegment = true;
        if (ph.p_type == PT_GNU_STACK && (ph.p_flags & PF_X)) info.executableStack = true;
    }
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    for (uint16_t i = 0; i < eh.e_shnum; ++i)
        if (!readAt(file, eh.e_shoff + uint64_t{i} * eh.e_shentsize, sections[i])) {
            error = path + ": section headers cut short";
            return std::nullopt;
        }
    for (const auto& sh : sections) {
        // sh_link is the index of the string table that belongs to this section.
        if (sh.sh_link >= sections.size()) continue;
        const auto& strtab = sections[sh.sh_link];
        if (sh.sh_type == SHT_DYNSYM) {
            // Starts at entry 1 because entry 0 of a symbol table is reserved; with 24-byte
            // entries, a size of 72 gives offsets 24 and 48.
            for (uint64_t off = sizeof(Elf64_Sym); off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym)) {
                Elf64_Sym sym;
                if (!readAt(file, sh.sh_offset + off, sym)) break;
                int bind = ELF64_ST_BIND(sym.st_info);
                int vis = ELF64_ST_VISIBILITY(sym.st_other);
                // Undefined symbols are imports, and local ones are not visible to other modules.
                if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
                if (vis != STV_DEFAULT && vis != STV_PROTECTED) continue;
                info.exportedSymbols.push_back(stringAt(file, strtab.sh_offset, strtab.sh_size, sym.st_name));
            }
        } else if (sh.sh_type == SHT_DYNAMIC) {
            for (uint64_t off = 0; off + sizeof(Elf64_Dyn) <= sh.sh_size; off += sizeof(Elf64_Dyn)) {
                Elf64_Dyn dyn;
                // DT_NULL ends the dynamic array even when the section has room for more entries.
                if (!readAt(file, sh.sh_offset + off, dyn) || dyn.d_tag == DT_NULL) break;
                if (dyn.d_tag == DT_NEEDED)
                    info.needed.push_back(stringAt(file, strtab.sh_offset, strtab.sh_size, dyn.d_un.d_val));
                if (dyn.d_tag == DT_TEXTREL) info.textRelocations = true;
                // A linker may mark text relocations by the older tag or by this flag bit, so both
                // are read.
                if (dyn.d_tag == DT_FLAGS && (dyn.d_un.d_val & DF_TEXTREL)) info.textRelocations = true;
            }
        }
    }
    return info;
}

std::string findLibrary(const std::string& soname) {
    for (const char* dir : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64", "/usr/lib64",
                            "/lib", "/usr/lib", "/usr/local/lib"}) {
        std::string path = std::string(dir) + "/" + soname;
        struct stat st;
        // stat follows links, so a soname link whose target is gone is passed over.
        if (stat(path.c_str(), &st) == 0) return path;
    }
    return {};
}

}  // namespace validator
