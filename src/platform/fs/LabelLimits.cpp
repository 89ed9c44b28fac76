/*
 * Tells how long a volume label may be for a file system type and measures a label in the unit
 * that limit uses. A caller compares LabelLength, given the limit's unit, with the limit's length.
 */
#include "platform/fs/LabelLimits.h"

namespace kv::fs {

namespace {

constexpr LabelLimit kLimits[] = {
    {"vfat", 11, LabelUnit::Characters},  {"msdos", 11, LabelUnit::Characters},
    {"exfat", 15, LabelUnit::Utf16Units}, {"ntfs", 32, LabelUnit::Utf16Units},
    {"ntfs3", 32, LabelUnit::Utf16Units}, {"ext2", 16, LabelUnit::Bytes},
    {"ext3", 16, LabelUnit::Bytes},       {"ext4", 16, LabelUnit::Bytes},
    {"xfs", 12, LabelUnit::Bytes},        {"btrfs", 255, LabelUnit::Bytes},
    {"nilfs2", 80, LabelUnit::Bytes},     {"reiserfs", 16, LabelUnit::Bytes},
};

} // namespace

std::optional<LabelLimit> LabelLimitOf(std::string_view fsType) {
    for (const auto& limit : kLimits) {
        if (limit.fsType == fsType) {
            return limit;
        }
    }
    return std::nullopt;
}

std::size_t LabelLength(std::string_view label, LabelUnit unit) {
    if (unit == LabelUnit::Bytes) {
        return label.size();
    }
    std::size_t length = 0;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // Unsigned, because a negative char would fail the 0xF0 comparison below.
        const auto byte = static_cast<unsigned char>(label[i]);
        // Counting lead bytes counts characters: a four-byte emoji is 4 bytes, 1 character and 2
        // UTF-16 units.
        if ((byte & 0xC0) == 0x80) {
            continue; // a continuation byte belongs to the character before it
        }
        // Outside the basic plane a character takes two UTF-16 units.
        length += unit == LabelUnit::Utf16Units && byte >= 0xF0 ? 2 : 1;
    }
    return length;
}

} // namespace kv::fs
