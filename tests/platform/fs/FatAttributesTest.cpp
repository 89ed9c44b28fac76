/*
 * Tests file attributes on FAT volumes, where the directory entry decides and neither the mode nor
 * the extended attribute counts. Two tables check the translation between entry bits and program
 * bits. GetAttributes and SetAttributes then run on real files, with a volume in memory that
 * supplies the entries, records the writes and fails on request. The last test asks the system's
 * own driver about files that lie elsewhere.
 */
#include "platform/fs/FatAttributes.h"

#include "platform/fs/Attributes.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace kv::fs {
namespace {

// Directory entries of a FAT volume kept in memory: every path of the test folder counts as
// lying on it.
class FakeFatVolume final : public FatAttributeAccess {
public:
    bool Holds(const std::string&) const override { return true; }
    Result<std::uint32_t> Read(const std::string& path) const override {
        if (readError) {
            return {0, FileError{readError}};
        }
        // A path without an entry reads as 0 and is no error, so a test may start without setting
        // one.
        const auto found = entries.find(path);
        return {found == entries.end() ? 0u : found->second, {}};
    }
    FileError Write(const std::string& path, std::uint32_t attributes) const override {
        // Recorded before the error check, so a refused write still counts as an attempt while the
        // entry keeps its old value.
        writes.push_back(attributes);
        if (writeError) {
            return FileError{writeError};
        }
        entries[path] = attributes;
        return {};
    }

    // Mutable because the interface declares Write const, yet the volume has to remember what was
    // written.
    mutable std::map<std::string, std::uint32_t> entries;
    mutable std::vector<std::uint32_t> writes;
    // A file error number such as 57, not an errno; 0 lets the call succeed.
    int readError = 0;
    int writeError = 0;
};

TEST(FatAttributeBits, EntryBitsBecomeTheProgramsBits) {
    struct Row {
        std::uint32_t entry;
        bool dotName;
        unsigned bits;
    };
    // 0x27 is 0x01 + 0x02 + 0x04 + 0x20: read-only, hidden, system and archive. In the last row
    // the entry holds just 0x20, and the dot name adds the hidden bit.
    const Row rows[] = {
        {0x00, false, 0},
        {0x01, false, kAttrReadOnly},
        {0x27, false, kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive},
        {0x10, false, kAttrDirectory},
        {0x08, false, 0},                   // the volume-label bit is no file attribute
        {0xC0 | 0x20, false, kAttrArchive}, // bits above the archive bit are left out
        {0x20, true, kAttrArchive | kAttrHidden},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(BitsFromFatAttributes(row.entry, row.dotName), row.bits)
            << std::hex << row.entry << " dot " << row.dotName;
    }
}

TEST(FatAttributeBits, TheEntryKeepsWhatTheDriverOwns) {
    struct Row {
        unsigned bits;
        std::uint32_t previous;
        std::uint32_t entry;
    };
    // The four settable bits are replaced as a whole, while the others come from the previous
    // entry. 0xC8 with the system bit gives 0xC8 + 0x04 = 0xCC, but 0x20 with read-only gives
    // 0x01, because the archive bit was not asked for again.
    const Row rows[] = {
        {kAttrReadOnly, 0x20, 0x01},
        {kAttrHidden | kAttrSystem, 0x00, 0x06},
        {0, 0x27, 0x00},
        {kAttrArchive, 0x10, 0x30},                  // a directory stays one
        {kAttrArchive | kAttrDirectory, 0x00, 0x20}, // and a file cannot be made one
        {kAttrSystem, 0xC8, 0xCC},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FatAttributesFromBits(row.bits, row.previous), row.entry)
            << std::hex << row.bits << " over " << row.previous;
    }
}

class AttributesOnFat : public ::testing::Test {
protected:
    // The mode is set outright so that the umask cannot change it; a later test compares it with
    // 0644.
    void SetUp() override {
        file = dir.Write("GAME.EXE", "MZ").string();
        ::chmod(file.c_str(), 0644);
    }

    test::TestDir dir;
    std::string file;
    FakeFatVolume fat;
};

TEST_F(AttributesOnFat, TheEntryIsReadInsteadOfTheModeAndTheExtendedAttribute) {
    // What the file carries elsewhere must not count on a FAT volume.
    const char stored[] = "0x4";
    ::setxattr(file.c_str(), kDosAttribXattr, stored, sizeof stored, 0);
    // 0x21 contradicts both other sources: mode 0644 lets the owner write, and the stored 0x4
    // would add the system bit.
    fat.entries[file] = 0x21;
    const auto got = GetAttributes(file, fat);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value, kAttrReadOnly | kAttrArchive);
}

TEST_F(AttributesOnFat, DirectoriesKeepTheirBit) {
    const auto sub = dir.MakeDir("GAMES").string();
    fat.entries[sub] = 0x12;
    EXPECT_EQ(GetAttributes(sub, fat).value, kAttrDirectory | kAttrHidden);
}

TEST_F(AttributesOnFat, SettingWritesTheEntryAndNothingElse) {
    fat.entries[file] = 0x20;
    ASSERT_FALSE(SetAttributes(file, kAttrReadOnly | kAttrSystem, fat));
    // One write, with 0x01 + 0x04; the archive bit of the old 0x20 is gone.
    EXPECT_EQ(fat.writes, std::vector<std::uint32_t>{0x05});
    EXPECT_EQ(GetAttributes(file, fat).value, kAttrReadOnly | kAttrSystem);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the driver, not the program, changes the mode";
    EXPECT_LT(::getxattr(file.c_str(), kDosAttribXattr, nullptr, 0), 0);
}

TEST_F(AttributesOnFat, AnUnchangedEntryIsNotWritten) {
    fat.entries[file] = 0x21;
    ASSERT_FALSE(SetAttributes(file, kAttrReadOnly | kAttrArchive, fat));
    EXPECT_TRUE(fat.writes.empty());
}

TEST_F(AttributesOnFat, ADotNameCannotBeUnhiddenAndItsHiddenBitStaysAsItWas) {
    const auto dotFile = dir.Write(".profile", "x").string();
    fat.entries[dotFile] = 0x00;
    // The name alone hides the file, so a request without the hidden bit cannot be met and fails
    // before anything is written.
    EXPECT_EQ(SetAttributes(dotFile, kAttrArchive, fat).code, 75);
    EXPECT_TRUE(fat.writes.empty());
    ASSERT_FALSE(SetAttributes(dotFile, kAttrHidden | kAttrArchive, fat));
    // The entry becomes 0x20 and not 0x22: the name already hides the file, so the hidden bit is
    // not added to the entry.
    EXPECT_EQ(fat.writes, std::vector<std::uint32_t>{0x20});
}

TEST_F(AttributesOnFat, TheDriversErrorsAreFileErrors) {
    fat.writeError = 70;
    EXPECT_EQ(SetAttributes(file, kAttrSystem, fat).code, 70);
    fat.readError = 57;
    EXPECT_EQ(GetAttributes(file, fat).error.code, 57);
    // Setting reads the old entry first, so with both faults active the read error 57 wins over
    // 70.
    EXPECT_EQ(SetAttributes(file, kAttrSystem, fat).code, 57);
    EXPECT_EQ(fat.writes.size(), 1u) << "nothing is written after a failed read";
    // The read fault is still set, so 53 shows that a missing file is noticed before the driver's
    // error can count.
    EXPECT_EQ(SetAttributes(file + ".none", 0, fat).code, 53);
}

// The real driver: the temporary folder is no FAT volume, and asking a file elsewhere for
// its entry is a file error rather than an empty entry.
TEST(SystemFatAttributes, OtherVolumesAreNotFatAndHaveNoEntry) {
    test::TestDir dir;
    const auto file = dir.Write("A.TXT", "x").string();
    const auto& fat = SystemFatAttributes();
    EXPECT_FALSE(fat.Holds(file));
    EXPECT_FALSE(fat.Holds("/proc/self/comm"));
    EXPECT_EQ(fat.Read(file).error.code, 75);
    EXPECT_EQ(fat.Write(file, 0x20).code, 75);
    EXPECT_EQ(fat.Read(file + ".none").error.code, 53);
}

} // namespace
} // namespace kv::fs
