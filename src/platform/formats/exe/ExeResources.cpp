/*
 * Finds resources of a given type inside Windows programs, both 16-bit NE and 32- or 64-bit PE
 * files. ReadExeLayout comes first: it recognises the format and records the sections and the
 * place of the resource data in an ExeLayout, which the other public functions take as input.
 * ListResources then walks the directory tree of a PE file or the flat table of an NE file, and
 * FindResource searches its result. Unreadable headers are reported as errors, while damaged
 * resource data just yields fewer entries.
 */
#include "platform/formats/exe/ExeResources.h"

#include "platform/formats/core/Bytes.h"

#include <algorithm>
#include <array>

namespace kv::formats {
namespace {

// These caps bound the work that counts read from a damaged file can cause.
constexpr std::size_t kMaxSections = 96;
constexpr std::size_t kMaxDirectoryEntries = 4096;
constexpr std::size_t kMaxLanguagesLooked = 16;
constexpr std::size_t kMaxNeTypes = 1024;
// A 16-bit value shifted by at most 24 needs 40 bits, so the 64-bit offsets below cannot overflow.
constexpr unsigned kMaxNeAlignShift = 24;

void SetError(std::string* error, const char* text) {
    if (error) {
        *error = text;
    }
}

// The file offset at `rva` and how many bytes of its section follow it in the file.
std::optional<std::pair<std::uint64_t, std::uint64_t>>
Locate(const ExeLayout& layout, std::uint32_t rva, std::uint64_t fileSize) {
    for (const auto& section : layout.sections) {
        if (rva < section.virtualAddress) {
            continue;
        }
        const std::uint64_t into = rva - section.virtualAddress;
        // Compared with the size in the file, not in memory: the zero-filled end of a section has
        // no bytes to point at. For a section at address 0x3000 with 0x200 bytes at file offset
        // 0x1000, 0x3010 gives offset 0x1010 with 0x1F0 bytes left.
        if (into >= section.rawSize) {
            continue;
        }
        const std::uint64_t offset = static_cast<std::uint64_t>(section.rawOffset) + into;
        // The first section that covers the address decides; later ones are not tried when its
        // data lies past the end of the file.
        if (offset >= fileSize) {
            return std::nullopt;
        }
        const std::uint64_t left =
            std::min<std::uint64_t>(section.rawSize - into, fileSize - offset);
        return std::make_pair(offset, left);
    }
    return std::nullopt;
}

// `header` is the position of the "PE" signature, so the field offsets below include its four
// bytes.
std::optional<ExeLayout> ReadPe(const ByteSource& source, std::uint64_t header,
                                std::string* error) {
    std::array<std::uint8_t, 24> coff{};
    if (!source.ReadExact(header, coff.data(), coff.size())) {
        SetError(error, "The program header is cut short");
        return std::nullopt;
    }
    const std::size_t sectionCount = GetU16LE(coff.data() + 6);
    const std::size_t optionalSize = GetU16LE(coff.data() + 20);
    const std::uint64_t optional = header + 24;
    auto optionalBytes = source.ReadBlock(optional, optionalSize, 4096);
    if (!optionalBytes || optionalSize < 2) {
        SetError(error, "The program header is cut short");
        return std::nullopt;
    }
    ExeLayout layout;
    const std::uint16_t magic = GetU16LE(optionalBytes->data());
    std::size_t countAt = 0;
    // The directory count sits 16 bytes further on in the 64-bit form, whose address and size
    // fields are wider.
    if (magic == 0x10B) {
        layout.format = ExeFormat::Pe32;
        countAt = 92;
    } else if (magic == 0x20B) {
        layout.format = ExeFormat::Pe32Plus;
        countAt = 108;
    } else {
        SetError(error, "Unknown program header type");
        return std::nullopt;
    }
    Cursor cursor(*optionalBytes);
    cursor.Seek(countAt);
    const std::uint32_t directories = cursor.U32LE();
    cursor.Skip(2 * 8); // export and import tables
    const std::uint32_t resourceRva = cursor.U32LE();
    // Resources are the third directory, so at least three must be announced. A header too short
    // for these reads shows up in cursor.ok() and means no resources, not an error.
    const bool hasResources = cursor.ok() && directories > 2 && resourceRva != 0;

    // Tested before the table is read, so the size asked for stays within the cap passed along
    // with it.
    if (sectionCount > kMaxSections) {
        SetError(error, "The program has too many sections");
        return std::nullopt;
    }
    auto table = source.ReadBlock(optional + optionalSize, sectionCount * 40, kMaxSections * 40);
    if (!table) {
        SetError(error, "The section table is cut short");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < sectionCount; ++i) {
        // Each section header is 40 bytes; the fields go in as memory address, memory size, file
        // size and file offset.
        const std::uint8_t* s = table->data() + i * 40;
        layout.sections.push_back(
            {GetU32LE(s + 12), GetU32LE(s + 8), GetU32LE(s + 16), GetU32LE(s + 20)});
    }
    // Needs the section list filled in above. The size recorded is what remains of the section,
    // not the one stated in the directory. If no section holds the address, the layout is still
    // returned without an error.
    if (hasResources) {
        if (auto at = Locate(layout, resourceRva, source.Size())) {
            layout.resourceOffset = at->first;
            layout.resourceSize = at->second;
        }
    }
    return layout;
}

// Both table positions are relative to the NE header. The resident name table follows the resource
// table, so its start serves as the end; when the two are equal there are no resources.
std::optional<ExeLayout> ReadNe(const ByteSource& source, std::uint64_t header,
                                std::string* error) {
    std::array<std::uint8_t, 64> ne{};
    if (!source.ReadExact(header, ne.data(), ne.size())) {
        SetError(error, "The program header is cut short");
        return std::nullopt;
    }
    ExeLayout layout;
    layout.format = ExeFormat::Ne;
    const std::uint16_t table = GetU16LE(ne.data() + 0x24);
    const std::uint16_t residentNames = GetU16LE(ne.data() + 0x26);
    if (table != 0 && residentNames > table) {
        layout.neTableOffset = header + table;
        layout.neTableEnd = std::min<std::uint64_t>(header + residentNames, source.Size());
    }
    return layout;
}

// The top bit of each field is a flag. In `name` it marks a string name instead of a numeric id,
// in `target` a further directory instead of a data entry. Target offsets count from the start of
// the resource data.
struct DirectoryEntry {
    std::uint32_t name = 0;
    std::uint32_t target = 0;
    bool named() const { return (name & 0x80000000u) != 0; }
    bool subdirectory() const { return (target & 0x80000000u) != 0; }
    std::uint32_t targetOffset() const { return target & 0x7FFFFFFFu; }
};

// Returns an empty list when the directory does not fit or cannot be read, so callers simply find
// nothing there.
std::vector<DirectoryEntry> ReadDirectory(const ByteSource& source, const ExeLayout& layout,
                                          std::uint64_t relative,
                                          std::size_t limit = kMaxDirectoryEntries) {
    std::vector<DirectoryEntry> entries;
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (relative > layout.resourceSize || layout.resourceSize - relative < 16) {
        return entries;
    }
    std::array<std::uint8_t, 16> head{};
    if (!source.ReadExact(layout.resourceOffset + relative, head.data(), head.size())) {
        return entries;
    }
    // The header states named and numbered entries separately; their sum is cut to what fits. With
    // 100 bytes left, (100 - 16) / 8 allows 10 entries.
    const std::uint64_t fits = (layout.resourceSize - relative - 16) / 8;
    const std::uint64_t count = std::min<std::uint64_t>(
        {static_cast<std::uint64_t>(GetU16LE(head.data() + 12)) + GetU16LE(head.data() + 14), fits,
         std::min(limit, kMaxDirectoryEntries)});
    auto bytes = source.ReadBlock(layout.resourceOffset + relative + 16, count * 8,
                                  kMaxDirectoryEntries * 8);
    if (!bytes) {
        return entries;
    }
    for (std::size_t i = 0; i < count; ++i) {
        entries.push_back({GetU32LE(bytes->data() + i * 8), GetU32LE(bytes->data() + i * 8 + 4)});
    }
    return entries;
}

std::optional<ResourceEntry> ReadDataEntry(const ByteSource& source, const ExeLayout& layout,
                                           std::uint64_t relative) {
    if (relative > layout.resourceSize || layout.resourceSize - relative < 16) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> entry{};
    if (!source.ReadExact(layout.resourceOffset + relative, entry.data(), entry.size())) {
        return std::nullopt;
    }
    // Unlike the directory offsets, the data position is an address in memory and has to go
    // through the sections.
    const auto at = Locate(layout, GetU32LE(entry.data()), source.Size());
    if (!at) {
        return std::nullopt;
    }
    ResourceEntry resource;
    resource.offset = at->first;
    const std::uint64_t stated = GetU32LE(entry.data() + 4);
    // Data running past its section or the file is shortened and marked as truncated, not dropped.
    resource.size = std::min<std::uint64_t>(stated, at->second);
    resource.truncated = resource.size < stated;
    return resource;
}

std::vector<ResourceEntry> ListPe(const ByteSource& source, const ExeLayout& layout,
                                  std::uint16_t type, std::size_t limit) {
    std::vector<ResourceEntry> found;
    if (layout.resourceSize == 0) {
        return found;
    }
    for (const auto& typeEntry : ReadDirectory(source, layout, 0)) {
        if (typeEntry.named() || typeEntry.name != type || !typeEntry.subdirectory()) {
            continue;
        }
        // Three levels only (type, name, language), so a directory pointing back at itself
        // cannot make the walk loop.
        for (const auto& nameEntry : ReadDirectory(source, layout, typeEntry.targetOffset())) {
            if (found.size() >= limit) {
                break;
            }
            std::optional<ResourceEntry> data;
            // An entry that leads straight to data, without a language level, is accepted too.
            if (!nameEntry.subdirectory()) {
                data = ReadDataEntry(source, layout, nameEntry.targetOffset());
            } else {
                // Only the first few languages: many names may share one huge directory.
                for (const auto& language :
                     ReadDirectory(source, layout, nameEntry.targetOffset(), kMaxLanguagesLooked)) {
                    // The first language that leads to data decides. If its entry cannot be read,
                    // this name is left out and no other language is tried.
                    if (!language.subdirectory()) {
                        data = ReadDataEntry(source, layout, language.targetOffset());
                        break;
                    }
                }
            }
            if (data) {
                // Named resources are reported with id 0, since their top-bit value is no id.
                data->id = nameEntry.named() ? 0 : static_cast<std::uint16_t>(nameEntry.name);
                found.push_back(*data);
            }
        }
        // Only the first directory of the wanted type is used.
        break;
    }
    return found;
}

std::vector<ResourceEntry> ListNe(const ByteSource& source, const ExeLayout& layout,
                                  std::uint16_t type, std::size_t limit) {
    std::vector<ResourceEntry> found;
    if (layout.neTableEnd <= layout.neTableOffset) {
        return found;
    }
    auto table =
        source.ReadBlock(layout.neTableOffset, layout.neTableEnd - layout.neTableOffset, 64 * 1024);
    if (!table) {
        return found;
    }
    Cursor cursor(*table);
    // The table opens with a shift that gives the unit of offsets and lengths: with a shift of 4,
    // a stored 0x120 means file offset 0x1200.
    const unsigned shift = cursor.U16LE();
    if (shift > kMaxNeAlignShift) {
        return found;
    }
    // Numeric types carry the top bit in the file, so type 3 is looked up as 0x8003 and cannot
    // match a named type.
    const std::uint16_t wanted = static_cast<std::uint16_t>(0x8000u | type);
    for (std::size_t t = 0; t < kMaxNeTypes && cursor.ok(); ++t) {
        const std::uint16_t typeId = cursor.U16LE();
        // A type of zero ends the table.
        if (!cursor.ok() || typeId == 0) {
            break;
        }
        const std::uint16_t count = cursor.U16LE();
        cursor.Skip(4);
        for (std::uint16_t i = 0; i < count && cursor.ok(); ++i) {
            const std::uint64_t offset = static_cast<std::uint64_t>(cursor.U16LE()) << shift;
            const std::uint64_t length = static_cast<std::uint64_t>(cursor.U16LE()) << shift;
            cursor.Skip(2);
            const std::uint16_t id = cursor.U16LE();
            cursor.Skip(4);
            // The whole 12-byte record is read before this test, so that skipped records still
            // move the cursor on to the next type block.
            if (!cursor.ok() || typeId != wanted || found.size() >= limit) {
                continue;
            }
            // Rejecting these first keeps the subtraction below from wrapping.
            if (offset >= source.Size()) {
                continue;
            }
            ResourceEntry entry;
            // A numeric id has its top bit set, which is removed here; names become 0.
            entry.id = (id & 0x8000u) ? static_cast<std::uint16_t>(id & 0x7FFFu) : 0;
            entry.offset = offset;
            entry.size = std::min(length, source.Size() - offset);
            entry.truncated = entry.size < length;
            found.push_back(entry);
        }
    }
    return found;
}

} // namespace

std::optional<ExeLayout> ReadExeLayout(const ByteSource& source, std::string* error) {
    std::array<std::uint8_t, 64> dos{};
    // Two bytes are read first so that a short file of another kind is called "not a Windows
    // program" and not a cut-off one.
    if (!source.ReadExact(0, dos.data(), 2) || dos[0] != 'M' || dos[1] != 'Z') {
        SetError(error, "Not a Windows program");
        return std::nullopt;
    }
    if (!source.ReadExact(0, dos.data(), dos.size())) {
        SetError(error, "The program header is cut short");
        return std::nullopt;
    }
    // The field at 0x3C gives the position of the newer header behind the DOS one.
    const std::uint64_t header = GetU32LE(dos.data() + 0x3C);
    std::array<std::uint8_t, 4> magic{};
    if (!source.ReadExact(header, magic.data(), 2)) {
        SetError(error, "A DOS program without Windows resources");
        return std::nullopt;
    }
    if (magic[0] == 'N' && magic[1] == 'E') {
        return ReadNe(source, header, error);
    }
    // The PE signature has four bytes, NE only two, so the longer read is made after NE is ruled
    // out.
    if (source.ReadExact(header, magic.data(), 4) && magic[0] == 'P' && magic[1] == 'E' &&
        magic[2] == 0 && magic[3] == 0) {
        return ReadPe(source, header, error);
    }
    SetError(error, "A DOS program without Windows resources");
    return std::nullopt;
}

std::vector<ResourceEntry> ListResources(const ByteSource& source, const ExeLayout& layout,
                                         std::uint16_t type, std::size_t limit) {
    return layout.format == ExeFormat::Ne ? ListNe(source, layout, type, limit)
                                          : ListPe(source, layout, type, limit);
}

// Searches the list made with the default limit, so an entry beyond that limit is not found.
// Asking for id 0 returns the first entry with that value, which may be a named resource.
std::optional<ResourceEntry> FindResource(const ByteSource& source, const ExeLayout& layout,
                                          std::uint16_t type, std::uint16_t id) {
    for (const auto& entry : ListResources(source, layout, type)) {
        if (entry.id == id) {
            return entry;
        }
    }
    return std::nullopt;
}

// Unlike Locate, this demands that all `count` bytes lie in one section, and it does not look at
// the file size, so a read at the result can still meet the end of the file.
std::optional<std::uint64_t> RvaToOffset(const ExeLayout& layout, std::uint32_t rva,
                                         std::uint32_t count) {
    for (const auto& section : layout.sections) {
        if (rva < section.virtualAddress) {
            continue;
        }
        const std::uint64_t into = rva - section.virtualAddress;
        // With 0x200 bytes in the section and `into` at 0x1F0, a count of 0x10 passes and 0x11
        // does not. The first test keeps the subtraction from wrapping.
        if (into < section.rawSize && count <= section.rawSize - into) {
            return static_cast<std::uint64_t>(section.rawOffset) + into;
        }
    }
    return std::nullopt;
}

} // namespace kv::formats
