/*
 * Turns the first icon of an icon file or of a PE or NE program into a standalone icon file with
 * one image. ExtractFirstIcon looks at the first six bytes and hands over to FromIconFile or
 * FromProgram. Both reduce their directory to Candidates, each a directory entry plus the file
 * range of its image, and BuildIconFile copies the one ChooseIconImage prefers. Entries whose
 * image data is missing or cut are dropped before the choice, so they cannot win over a usable
 * one.
 */
#include "platform/formats/exe/IconReader.h"

#include "platform/formats/core/Bytes.h"
#include "platform/formats/exe/ExeResources.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

namespace kv::formats {
namespace {

constexpr std::uint64_t kMaxIconImage = 4 * 1024 * 1024;
// Sizes both directory reads: at most 512 * 16 bytes in an icon file and 6 + 14 * 512 in a
// program.
constexpr std::size_t kMaxIconEntries = 512;

struct Candidate {
    IconImageEntry entry;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// Bits per pixel, used for ranking. A stored bit count wins; without one the palette size decides,
// so 16 colours give 4.
unsigned DepthOf(const IconImageEntry& entry) {
    if (entry.bitCount != 0) {
        return entry.bitCount * std::max<unsigned>(1, entry.planes);
    }
    switch (entry.colorCount) {
    case 2:
        return 1;
    case 16:
        return 4;
    default:
        return 8; // 0 stands for 256 colours or more
    }
}

std::optional<std::vector<std::uint8_t>> BuildIconFile(const ByteSource& source,
                                                       const std::vector<Candidate>& candidates) {
    // ChooseIconImage returns 0 for an empty list, so this check has to come before the indexing.
    if (candidates.empty()) {
        return std::nullopt;
    }
    std::vector<IconImageEntry> entries;
    for (const auto& candidate : candidates) {
        entries.push_back(candidate.entry);
    }
    const Candidate& chosen = candidates[ChooseIconImage(entries)];
    auto data = source.ReadBlock(chosen.offset, chosen.size, kMaxIconImage);
    if (!data || data->empty()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    auto put16 = [&out](unsigned v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&put16](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(0);
    put16(1); // an icon
    put16(1); // one image
    out.push_back(chosen.entry.width);
    out.push_back(chosen.entry.height);
    out.push_back(chosen.entry.colorCount);
    out.push_back(0);
    put16(chosen.entry.planes);
    put16(chosen.entry.bitCount);
    // Writes the length actually read, not the entry's own figure, so directory and data agree.
    put32(static_cast<std::uint32_t>(data->size()));
    // 6 bytes of header plus one 16-byte entry.
    put32(22); // the image follows the directory at once
    out.insert(out.end(), data->begin(), data->end());
    return out;
}

// Reads the 12 bytes that icon file and program entries share; what follows, a file offset or a
// resource id, is left to the caller.
IconImageEntry EntryFrom(const std::uint8_t* p) {
    IconImageEntry entry;
    entry.width = p[0];
    entry.height = p[1];
    entry.colorCount = p[2];
    entry.planes = GetU16LE(p + 4);
    entry.bitCount = GetU16LE(p + 6);
    entry.bytes = GetU32LE(p + 8);
    return entry;
}

// The icon directory header: reserved 0, type 1, a nonzero count.
std::optional<std::size_t> DirectoryCount(const std::uint8_t* p) {
    if (GetU16LE(p) != 0 || GetU16LE(p + 2) != 1 || GetU16LE(p + 4) == 0) {
        return std::nullopt;
    }
    return std::min<std::size_t>(GetU16LE(p + 4), kMaxIconEntries);
}

std::optional<std::vector<std::uint8_t>> FromIconFile(const ByteSource& source, std::size_t count) {
    auto table = source.ReadBlock(6, count * 16, kMaxIconEntries * 16);
    if (!table) {
        return std::nullopt;
    }
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = table->data() + i * 16;
        Candidate candidate{EntryFrom(p), GetU32LE(p + 12), GetU32LE(p + 8)};
        if (candidate.size > 0 && source.Contains(candidate.offset, candidate.size)) {
            candidates.push_back(candidate);
        }
    }
    return BuildIconFile(source, candidates);
}

std::optional<std::vector<std::uint8_t>> FromProgram(const ByteSource& source) {
    const auto layout = ReadExeLayout(source);
    if (!layout) {
        return std::nullopt;
    }
    const auto groups = ListResources(source, *layout, kResourceGroupIcon, 1);
    if (groups.empty()) {
        return std::nullopt;
    }
    auto group =
        source.ReadBlock(groups.front().offset,
                         std::min<std::uint64_t>(groups.front().size, 6 + 14 * kMaxIconEntries),
                         6 + 14 * kMaxIconEntries);
    if (!group || group->size() < 6) {
        return std::nullopt;
    }
    const auto count = DirectoryCount(group->data());
    if (!count) {
        return std::nullopt;
    }
    const auto icons = ListResources(source, *layout, kResourceIcon);
    std::vector<Candidate> candidates;
    // The count comes from the file, so the loop also stops at the last entry that fits in the
    // bytes read.
    for (std::size_t i = 0; i < *count && 6 + (i + 1) * 14 <= group->size(); ++i) {
        const std::uint8_t* p = group->data() + 6 + i * 14;
        const std::uint16_t id = GetU16LE(p + 12);
        for (const auto& icon : icons) {
            if (icon.id == id && icon.size > 0 && !icon.truncated) {
                // 16-bit files round resources up to their alignment; the directory knows
                // the image's own length.
                const IconImageEntry entry = EntryFrom(p);
                // A zero length falls back on the resource's size. With 744 in the entry and 752
                // in the table, 744 bytes are taken.
                const std::uint64_t size =
                    entry.bytes > 0 ? std::min<std::uint64_t>(entry.bytes, icon.size) : icon.size;
                candidates.push_back({entry, icon.offset, size});
                break;
            }
        }
    }
    return BuildIconFile(source, candidates);
}

} // namespace

// Tuples compare left to right, and distance is negated so that nearer ranks higher. 16 x 16 and
// 48 x 48 are both 32 away, so the area decides for 48 x 48; on a full tie the earlier entry
// stays.
std::size_t ChooseIconImage(const std::vector<IconImageEntry>& entries) {
    auto key = [](const IconImageEntry& entry) {
        // The size fields are single bytes, so 0 stands for 256.
        const int width = entry.width == 0 ? 256 : entry.width;
        const int height = entry.height == 0 ? 256 : entry.height;
        const int distance = std::abs(width - 32) + std::abs(height - 32);
        // Nearest to 32 x 32 first, then the larger size, then the most colours.
        return std::make_tuple(-distance, width * height, DepthOf(entry));
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (key(entries[i]) > key(entries[best])) {
            best = i;
        }
    }
    return best;
}

std::optional<std::vector<std::uint8_t>> ExtractFirstIcon(const ByteSource& source) {
    std::array<std::uint8_t, 6> head{};
    // Six bytes cover the whole icon directory header, which DirectoryCount needs below.
    if (!source.ReadExact(0, head.data(), head.size())) {
        return std::nullopt;
    }
    if (head[0] == 'M' && head[1] == 'Z') {
        return FromProgram(source);
    }
    if (const auto count = DirectoryCount(head.data())) {
        return FromIconFile(source, *count);
    }
    return std::nullopt;
}

} // namespace kv::formats
