// What libquafile.so offers a program that loads it: the entry point under its two names, nothing else.
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// The names the shared object defines in its dynamic symbol table, as the dynamic linker sees them.
std::set<std::string> DefinedDynamicNames(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return names;
    const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(bytes.data());
    const auto *sh = reinterpret_cast<const Elf64_Shdr *>(bytes.data() + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sh[i].sh_type != SHT_DYNSYM)
            continue;
        const char *strtab = bytes.data() + sh[sh[i].sh_link].sh_offset;
        const auto *sym = reinterpret_cast<const Elf64_Sym *>(bytes.data() + sh[i].sh_offset);
        for (size_t k = 0; k < sh[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const unsigned bind = ELF64_ST_BIND(sym[k].st_info);
            if (sym[k].st_shndx != SHN_UNDEF && (bind == STB_GLOBAL || bind == STB_WEAK))
                names.insert(strtab + sym[k].st_name);
        }
    }
    return names;
}

TEST(QuafileExports, OnlyTheEntryPointUnderBothNames)
{
    EXPECT_EQ(DefinedDynamicNames(QUAFILE_SO), (std::set<std::string>{"FILEOPENDLG", "FileOpenDlg"}));
}

}  // namespace
