#pragma once

#include "platform/formats/core/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::formats {

enum class ExeFormat { Pe32, Pe32Plus, Ne };

// Resource type numbers as programs use them; NE tables store them with the high bit set.
inline constexpr std::uint16_t kResourceIcon = 3;
inline constexpr std::uint16_t kResourceGroupIcon = 14;
inline constexpr std::uint16_t kResourceVersion = 16;

struct PeSection {
    std::uint32_t virtualAddress = 0;
    std::uint32_t virtualSize = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// Where the resources of a program, library or driver are.
struct ExeLayout {
    ExeFormat format = ExeFormat::Pe32;
    // PE: the sections and the resource directory (its file offset and the bytes it may use).
    std::vector<PeSection> sections;
    std::uint64_t resourceOffset = 0;
    std::uint64_t resourceSize = 0;
    // NE: the resource table and its end.
    std::uint64_t neTableOffset = 0;
    std::uint64_t neTableEnd = 0;
};

// One resource: its integer id (0 when it has a name) and the file range of its data (first
// language). `size` is cut to the end of the file, and `truncated` says so.
struct ResourceEntry {
    std::uint16_t id = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    bool truncated = false;
};

// Reads the headers of a PE (32 or 64 bit) or NE file; on failure sets `error`.
std::optional<ExeLayout> ReadExeLayout(const ByteSource& source, std::string* error = nullptr);

// The resources of `type` in table order, at most `limit` of them.
std::vector<ResourceEntry> ListResources(const ByteSource& source, const ExeLayout& layout,
                                         std::uint16_t type, std::size_t limit = 4096);

// The resource of `type` with integer id `id`.
std::optional<ResourceEntry> FindResource(const ByteSource& source, const ExeLayout& layout,
                                          std::uint16_t type, std::uint16_t id);

// The file offset of `count` bytes at a relative virtual address, when the sections hold them.
std::optional<std::uint64_t> RvaToOffset(const ExeLayout& layout, std::uint32_t rva,
                                         std::uint32_t count);

} // namespace kv::formats
