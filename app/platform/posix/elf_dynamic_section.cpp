#include "platform/posix/elf_dynamic_section.h"

#include "platform/posix/elf_bounds.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>

namespace quarro {

namespace {

// The entries that hold an address the loader reads from, each with the entry holding the
// length of what lies there (DT_NULL where the length is not given: one byte is checked).
struct AddressEntry {
    Elf64_Sxword address;
    Elf64_Sxword length;
};
constexpr AddressEntry addressEntries[] = {
    {DT_STRTAB, DT_STRSZ},
    {DT_SYMTAB, DT_NULL},
    {DT_HASH, DT_NULL},
    {DT_GNU_HASH, DT_NULL},
    {DT_RELA, DT_RELASZ},
    {DT_REL, DT_RELSZ},
    {DT_JMPREL, DT_PLTRELSZ},
    {DT_PLTGOT, DT_NULL},
    {DT_INIT, DT_NULL},
    {DT_FINI, DT_NULL},
    {DT_INIT_ARRAY, DT_INIT_ARRAYSZ},
    {DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
    {DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ},
    {DT_VERSYM, DT_NULL},
    {DT_VERDEF, DT_NULL},
    {DT_VERNEED, DT_NULL},
#ifdef DT_RELR
    {DT_RELR, DT_RELRSZ},
#endif
};

// Entries that name a text by its offset in the string table.
constexpr Elf64_Sxword nameEntries[] = {DT_NEEDED, DT_SONAME, DT_RPATH, DT_RUNPATH};

// Entries whose value must be the size of one record of this class.
constexpr struct {
    Elf64_Sxword tag;
    std::uint64_t size;
} recordSizeEntries[] = {{DT_SYMENT, sizeof(Elf64_Sym)},
                         {DT_RELAENT, sizeof(Elf64_Rela)},
                         {DT_RELENT, sizeof(Elf64_Rel)}};

using Entries = std::multimap<Elf64_Sxword, std::uint64_t>;

// The loaded segment whose bytes in the file hold [address, address + length) of memory.
const Elf64_Phdr* segmentHolding(const std::vector<Elf64_Phdr>& segments, std::uint64_t address,
                                 std::uint64_t length, bool fromFile) {
    for (const Elf64_Phdr& segment : segments) {
        if (segment.p_type != PT_LOAD || address < segment.p_vaddr) continue;
        const std::uint64_t size = fromFile ? segment.p_filesz : segment.p_memsz;
        if (liesWithin(address - segment.p_vaddr, length, size)) return &segment;
    }
    return nullptr;
}

// The entries up to the end mark, read where the loader reads them: at the section's address in
// the mapped file. Nothing when that place is not in the file or holds no end mark.
std::optional<Entries> readEntries(QFile& file, const std::vector<Elf64_Phdr>& segments,
                                   const Elf64_Phdr& dynamic) {
    const Elf64_Phdr* holder = segmentHolding(segments, dynamic.p_vaddr, dynamic.p_filesz, true);
    if (holder == nullptr ||
        !file.seek(static_cast<qint64>(holder->p_offset + (dynamic.p_vaddr - holder->p_vaddr))))
        return std::nullopt;
    Entries entries;
    const std::uint64_t count = dynamic.p_filesz / sizeof(Elf64_Dyn);
    for (std::uint64_t index = 0; index < count; ++index) {
        Elf64_Dyn entry{};
        if (file.read(reinterpret_cast<char*>(&entry), sizeof entry) != sizeof entry) break;
        if (entry.d_tag == DT_NULL) return entries;
        entries.emplace(entry.d_tag, entry.d_un.d_val);
    }
    return std::nullopt;
}

// The loader keeps the last of repeated entries.
std::optional<std::uint64_t> valueOf(const Entries& entries, Elf64_Sxword tag) {
    const auto range = entries.equal_range(tag);
    if (range.first == range.second) return std::nullopt;
    return std::prev(range.second)->second;
}

bool addressesAreMapped(const Entries& entries, const std::vector<Elf64_Phdr>& segments) {
    for (const AddressEntry& kind : addressEntries) {
        const std::optional<std::uint64_t> address = valueOf(entries, kind.address);
        if (!address) continue;
        const std::uint64_t length =
            kind.length == DT_NULL ? 1 : valueOf(entries, kind.length).value_or(0);
        if (segmentHolding(segments, *address, length, false) == nullptr) return false;
    }
    return true;
}

bool namesAreInTheStrings(const Entries& entries, std::uint64_t stringsSize) {
    for (const Elf64_Sxword tag : nameEntries) {
        const auto range = entries.equal_range(tag);
        for (auto entry = range.first; entry != range.second; ++entry)
            if (entry->second >= stringsSize) return false;
    }
    return true;
}

bool recordSizesMatch(const Entries& entries) {
    for (const auto& kind : recordSizeEntries) {
        const std::optional<std::uint64_t> size = valueOf(entries, kind.tag);
        if (size && *size != kind.size) return false;
    }
    const std::optional<std::uint64_t> relocationKind = valueOf(entries, DT_PLTREL);
    return !relocationKind || *relocationKind == DT_RELA || *relocationKind == DT_REL;
}

}  // namespace

QString dynamicSectionProblem(QFile& file, const std::vector<Elf64_Phdr>& segments) {
    const QString damaged = QStringLiteral("damaged file: its dynamic section is not sound");
    const Elf64_Phdr* dynamic = nullptr;
    for (const Elf64_Phdr& segment : segments)
        if (segment.p_type == PT_DYNAMIC) dynamic = &segment;
    if (dynamic == nullptr) return damaged;

    const std::optional<Entries> entries = readEntries(file, segments, *dynamic);
    if (!entries) return damaged;
    // Without a symbol table, its strings and a hash table no name can be found in the library.
    const std::optional<std::uint64_t> stringsSize = valueOf(*entries, DT_STRSZ);
    const bool findsNames = valueOf(*entries, DT_STRTAB) && stringsSize &&
                            valueOf(*entries, DT_SYMTAB) &&
                            (valueOf(*entries, DT_HASH) || valueOf(*entries, DT_GNU_HASH));
    if (!findsNames || !addressesAreMapped(*entries, segments) ||
        !namesAreInTheStrings(*entries, *stringsSize) || !recordSizesMatch(*entries))
        return damaged;
    return {};
}

}  // namespace quarro
