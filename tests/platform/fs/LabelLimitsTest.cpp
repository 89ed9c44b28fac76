/*
 * Tests how long a volume label may be on each file system and how its length is counted. A limit
 * is a number with a unit, and a label has to be measured in that same unit before the two are
 * compared. File system types without a known limit give an empty result.
 */
#include "platform/fs/LabelLimits.h"

#include <gtest/gtest.h>

namespace kv::fs {
namespace {

TEST(LabelLimits, EachFileSystemHasItsLengthAndUnit) {
    struct Row {
        const char* fsType;
        std::size_t length;
        LabelUnit unit;
    };
    const Row rows[] = {
        {"vfat", 11, LabelUnit::Characters},  {"msdos", 11, LabelUnit::Characters},
        {"exfat", 15, LabelUnit::Utf16Units}, {"ext2", 16, LabelUnit::Bytes},
        {"ext3", 16, LabelUnit::Bytes},       {"ext4", 16, LabelUnit::Bytes},
        {"ntfs", 32, LabelUnit::Utf16Units},  {"ntfs3", 32, LabelUnit::Utf16Units},
        {"btrfs", 255, LabelUnit::Bytes},     {"xfs", 12, LabelUnit::Bytes},
        {"nilfs2", 80, LabelUnit::Bytes},     {"reiserfs", 16, LabelUnit::Bytes},
    };
    for (const auto& row : rows) {
        const auto limit = LabelLimitOf(row.fsType);
        // Stops the test on an empty result, which the next lines must not dereference.
        ASSERT_TRUE(limit) << row.fsType;
        EXPECT_EQ(limit->length, row.length) << row.fsType;
        EXPECT_EQ(limit->unit, row.unit) << row.fsType;
    }
}

TEST(LabelLimits, TypesTheDiskServiceCannotLabelHaveNoLimit) {
    // The type is matched with regard to case, so "VFAT" finds nothing although "vfat" does.
    for (const char* fsType : {"tmpfs", "iso9660", "nfs", "fuse.sshfs", "", "VFAT"}) {
        EXPECT_FALSE(LabelLimitOf(fsType)) << fsType;
    }
}

TEST(LabelLimits, LengthsAreCountedInTheUnitOfTheFileSystem) {
    struct Row {
        const char* label;
        std::size_t bytes;
        std::size_t units;
        std::size_t characters;
    };
    // The last label is one ASCII letter and one four-byte character. That makes 1 + 4 = 5 bytes,
    // 1 + 2 = 3 UTF-16 units, as the second needs a surrogate pair, and 2 characters.
    const Row rows[] = {
        {"", 0, 0, 0},
        {"HOLIDAY", 7, 7, 7},
        {"CAF\xC3\x89", 5, 4, 4},              // one accented letter: two bytes
        {"\xE6\x97\x85\xE8\xA1\x8C", 6, 2, 2}, // two ideographs: three bytes each
        {"A\xF0\x9F\x8E\xB5", 5, 3, 2},        // a character outside the basic plane
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LabelLength(row.label, LabelUnit::Bytes), row.bytes) << row.label;
        EXPECT_EQ(LabelLength(row.label, LabelUnit::Utf16Units), row.units) << row.label;
        EXPECT_EQ(LabelLength(row.label, LabelUnit::Characters), row.characters) << row.label;
    }
}

} // namespace
} // namespace kv::fs
