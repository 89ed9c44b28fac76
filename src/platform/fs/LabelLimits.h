#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kv::fs {

// How a file system counts the length of its label.
enum class LabelUnit {
    Bytes,      // UTF-8 bytes as stored
    Utf16Units, // UTF-16 code units
    Characters, // characters, each stored as one byte of the volume's code page
};

// The longest label a file system type takes.
struct LabelLimit {
    std::string_view fsType;
    std::size_t length = 0;
    LabelUnit unit = LabelUnit::Bytes;
};

// The limit of `fsType` ("vfat", "exfat", "ext4", ...); nullopt for a type whose label the
// disk service is not known to change.
std::optional<LabelLimit> LabelLimitOf(std::string_view fsType);

// The length of a UTF-8 `label` in `unit`.
std::size_t LabelLength(std::string_view label, LabelUnit unit);

} // namespace kv::fs
