/*
 * Checks how DOS attribute bits are mapped onto a Linux file system: read-only lives in the write
 * permission bits, while hidden, system and archive go into an extended attribute, with hidden
 * also following from a leading dot. The first tests work on strings alone and pass text values
 * and the binary ones built by Record through ParseDosAttrib and MakeDosAttrib. The later ones
 * call SetAttributes and GetAttributes on real files and use StoredValue and ModeOf to see what
 * reached the disk.
 */
#include "platform/fs/Attributes.h"

#include "support/TestDir.h"

#include <cerrno>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kv::fs {
namespace {

using namespace std::string_literals;

// Appends the low bytes of v, lowest first: 0x826 with size 4 gives 26 08 00 00. size must not
// exceed 4, since shifting a 32-bit value by 32 is undefined.
void PutLe(std::string& out, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// A binary DOSATTRIB record: NUL-ended text, 2-aligned version and kind, 4-aligned body whose
// attributes follow a flags word from version 2 on, then some times that must survive.
std::string Record(const std::string& text, std::uint16_t version, std::uint32_t attrib,
                   std::uint32_t flags = 0x11) {
    std::string out = text;
    out.push_back('\0');
    // Rounds the length up to an even number: "0x20" with its NUL is 5 bytes and becomes 6, an
    // empty text goes from 1 to 2.
    out.resize((out.size() + 1) & ~std::size_t{1}, '\0');
    // Version and kind carry the same number; where they differ, the parser is expected to treat
    // the value as plain text.
    PutLe(out, version, 2);
    PutLe(out, version, 2);
    // Rounds up to a multiple of 4: after the text "0x20" the length is 6 + 4 = 10 and becomes 12.
    out.resize((out.size() + 3) & ~std::size_t{3}, '\0');
    if (version >= 2) {
        PutLe(out, flags, 4);
    }
    PutLe(out, attrib, 4);
    for (int i = 0; i < 16; ++i) {
        out.push_back(static_cast<char>(0xA0 + i)); // stands for the stored times
    }
    return out;
}

struct ParseRow {
    std::string value;
    std::optional<std::uint32_t> attributes;
};

TEST(DosAttrib, ReadsTheTextAndTheBinaryForms) {
    // The s suffix keeps embedded NULs, where a plain literal would end at the first. Digits
    // without a prefix are hexadecimal, so "22" is 0x22, but a trailing space spoils the value.
    // Records with an empty text prove that the body is read. Where the body must be ignored, text
    // and body differ, so the result tells which one was used. The cut at 10 bytes falls right
    // after version and kind.
    const ParseRow rows[] = {
        {"0x20", 0x20},
        {"0x20\0"s, 0x20},
        {"0X27\0"s, 0x27},
        {"0x0\0"s, 0},
        {"22", 0x22},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"0xzz\0"s, std::nullopt},
        {"0x2 ", std::nullopt},
        {Record("0x20", 1, 0x20), 0x20},
        {Record("0x22", 2, 0x22), 0x22},
        {Record("0x26", 3, 0x26), 0x26},
        {Record("0x21", 4, 0x21), 0x21},
        {Record("", 5, 0x24), 0x24},
        {Record("0x2", 5, 0x2), 0x2},
        // The record says its attribute field is not valid: the text holds.
        {Record("0x4", 3, 0x20, 0x10), 0x4},
        // Not a record (version and kind differ, unknown version, cut short): the text holds.
        {"0x20\0\0\3\0\4\0\0\0\0\0\0\0\0\0\0"s, 0x20},
        {Record("0x22", 9, 0x20), 0x22},
        {Record("0x22", 3, 0x20).substr(0, 10), 0x22},
        {Record("", 3, 0x20).substr(0, 9), std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ParseDosAttrib(row.value), row.attributes)
            << "value of " << row.value.size() << " bytes starting \""
            << row.value.substr(0, row.value.find('\0')) << "\"";
    }
}

TEST(DosAttrib, WritesTheTextFormWithAClosingNul) {
    EXPECT_EQ(MakeDosAttrib(0x22), "0x22\0"s);
    EXPECT_EQ(MakeDosAttrib(0), "0x0\0"s);
    // The second argument is the value being replaced; from an old plain text nothing is carried
    // over.
    EXPECT_EQ(MakeDosAttrib(0x4, "0x20"), "0x4\0"s);
}

TEST(DosAttrib, UpdatesABinaryRecordAndKeepsTheRestOfIt) {
    for (std::uint16_t version = 1; version <= 5; ++version) {
        for (const std::string text : {"", "0x2", "0x20"}) {
            const auto old = Record(text, version, 0x2);
            // The new text may be longer than the old one and move the body: it starts at offset 8
            // after "0x2" but at 12 after "0x2020".
            for (const std::uint32_t attributes : {0x0u, 0x4u, 0x27u, 0x2020u}) {
                const auto updated = MakeDosAttrib(attributes, old);
                SCOPED_TRACE("version " + std::to_string(version) + " text \"" + text + "\" to " +
                             std::to_string(attributes));
                EXPECT_EQ(ParseDosAttrib(updated), attributes);
                const auto nul = updated.find('\0');
                // A record without text stays without one. c_str() drops the closing NUL, which
                // substr has left out as well.
                EXPECT_EQ(updated.substr(0, nul),
                          text.empty() ? "" : MakeDosAttrib(attributes).c_str());
                // The stored times at the end survive untouched.
                EXPECT_EQ(updated.substr(updated.size() - 16), old.substr(old.size() - 16));
                // Building the expected record afresh also checks the padding, version, kind and
                // flags.
                EXPECT_EQ(updated, Record(updated.substr(0, nul), version, attributes));
            }
        }
    }
}

TEST(DosAttrib, MarksTheAttributeFieldValidWhenUpdating) {
    // Flags 0x10 lack the low bit, which marks the attribute field as valid. The update has to set
    // it, or a reader would go on ignoring the field just written.
    const auto updated = MakeDosAttrib(0x2, Record("0x4", 3, 0x0, 0x10));
    EXPECT_EQ(updated, Record("0x2", 3, 0x2, 0x11));
}

// ---- on the real file system ----

std::optional<std::string> StoredValue(const std::filesystem::path& file) {
    char buffer[256];
    const auto n = ::getxattr(file.c_str(), kDosAttribXattr, buffer, sizeof buffer);
    // Every failure reads as nothing stored. That includes a value longer than the buffer, so the
    // buffer must stay larger than what the tests store.
    if (n < 0) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Drops the file type and keeps the permission bits. If stat fails, the zeroed struct gives mode 0
// besides the reported failure.
mode_t ModeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 07777;
}

class AttributesOnDisk : public ::testing::Test {
protected:
    // chmod fixes the mode whatever the umask is. Writing a probe value shows whether the file
    // system takes such attributes; if not, the skip also keeps the test body from running. The
    // probe is removed again because tests expect to start with nothing stored.
    void SetUp() override {
        file = dir.Write("MOVIE.AVI", "RIFF");
        ::chmod(file.c_str(), 0664);
        const char probe[] = "0x0";
        if (::setxattr(file.c_str(), kDosAttribXattr, probe, sizeof probe, 0) != 0) {
            GTEST_SKIP() << "the temporary file system refuses user extended attributes (errno "
                         << errno << ")";
        }
        ::removexattr(file.c_str(), kDosAttribXattr);
    }

    test::TestDir dir;
    std::filesystem::path file;
};

TEST_F(AttributesOnDisk, PlainFileHasNoBits) {
    const auto got = GetAttributes(file.string());
    EXPECT_TRUE(got.ok());
    EXPECT_EQ(got.value, 0u);
}

TEST_F(AttributesOnDisk, ReadOnlyTakesAwayEveryWriteBitAndClearingGivesTheOwnerWriteBack) {
    // The returned error converts to false when there is none, so ASSERT_FALSE here means that the
    // call succeeded.
    ASSERT_FALSE(SetAttributes(file.string(), kAttrReadOnly));
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(GetAttributes(file.string()).value, kAttrReadOnly);
    EXPECT_FALSE(StoredValue(file)) << "read-only alone needs nothing stored";

    ASSERT_FALSE(SetAttributes(file.string(), 0));
    // The file started as 0664; the group's write bit is not remembered, so only the owner's comes
    // back.
    EXPECT_EQ(ModeOf(file), 0644u);
    EXPECT_EQ(GetAttributes(file.string()).value, 0u);
}

TEST_F(AttributesOnDisk, StoredBitsAreWrittenAsTextAndReadBack) {
    struct Row {
        unsigned bits;
        const char* stored;
    };
    // The rows run in turn on one file, each starting from what the last one left. That is why
    // clearing everything ends with "0x0": a value already stored is rewritten, not removed.
    const Row rows[] = {
        {kAttrHidden, "0x2"},
        {kAttrSystem | kAttrArchive, "0x24"},
        {kAttrHidden | kAttrSystem | kAttrArchive, "0x26"},
        {kAttrReadOnly | kAttrArchive, "0x21"},
        {kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, "0x27"},
        {0, "0x0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        ASSERT_FALSE(SetAttributes(file.string(), row.bits));
        EXPECT_EQ(GetAttributes(file.string()).value, row.bits);
        EXPECT_EQ(StoredValue(file), std::string(row.stored) + '\0');
        // The file must have no write bit at all exactly when the row asks for read-only.
        EXPECT_EQ((ModeOf(file) & 0222) == 0, (row.bits & kAttrReadOnly) != 0);
    }
}

TEST_F(AttributesOnDisk, ReadsWhatAFileServerStoredInItsBinaryRecord) {
    // 0x800 is a bit GetAttributes does not report. It has to stay out of the answer and yet
    // survive the write, where dropping system (0x4) turns 0x26 into 0x22.
    const auto record = Record("", 5, 0x26 | 0x800);
    ASSERT_EQ(::setxattr(file.c_str(), kDosAttribXattr, record.data(), record.size(), 0), 0);
    EXPECT_EQ(GetAttributes(file.string()).value, kAttrHidden | kAttrSystem | kAttrArchive);

    // Clearing system keeps the bits this program does not manage and the rest of the record.
    ASSERT_FALSE(SetAttributes(file.string(), kAttrHidden | kAttrArchive));
    EXPECT_EQ(StoredValue(file), Record("", 5, 0x22 | 0x800));
}

TEST_F(AttributesOnDisk, DotNameIsHiddenWithoutStoringAndCannotBeUnhidden) {
    const auto dotFile = dir.Write(".settings", "x");
    ::chmod(dotFile.c_str(), 0644);
    EXPECT_EQ(GetAttributes(dotFile.string()).value, kAttrHidden);

    EXPECT_FALSE(SetAttributes(dotFile.string(), kAttrHidden));
    EXPECT_FALSE(StoredValue(dotFile));

    // The request leaves out hidden, which the dot in the name imposes, so it is refused as a
    // whole, read-only included.
    EXPECT_EQ(SetAttributes(dotFile.string(), kAttrReadOnly).code, 75);
    EXPECT_EQ(ModeOf(dotFile), 0644u) << "a refused change changes nothing";
    EXPECT_EQ(GetAttributes(dotFile.string()).value, kAttrHidden);

    EXPECT_FALSE(SetAttributes(dotFile.string(), kAttrHidden | kAttrSystem));
    EXPECT_EQ(GetAttributes(dotFile.string()).value, kAttrHidden | kAttrSystem);
}

// Runs `change` as the file's owner without superuser rights (the superuser may write a
// read-only file, the owner may not); answers its file error code.
template <class F>
int AsOwner(const std::filesystem::path& dirPath, const std::filesystem::path& f, F change) {
    if (::geteuid() != 0) {
        return change();
    }
    ::chmod(dirPath.c_str(), 0755);
    // The directory was opened to 0755 so that the new owner can reach the file through it.
    if (::chown(f.c_str(), 65534, 65534) != 0) {
        return -2;
    }
    // Giving up the rights cannot be undone, so a child process does it. It leaves through _exit
    // to keep the test program's exit handlers from running twice. Its exit status holds 8 bits,
    // enough for the codes used here; 255, -1 and -2 mean the attempt itself failed.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: after setuid the process may no longer change it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(255);
        }
        ::_exit(change());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AttributesOnDisk, StoredBitsCanBeChangedOnAReadOnlyFile) {
    ASSERT_FALSE(SetAttributes(file.string(), kAttrReadOnly));
    const auto path = file.string();
    // Linux wants write permission on the file for storing a user attribute, even from its owner,
    // so SetAttributes has to cope with mode 0444 and leave it in place.
    EXPECT_EQ(AsOwner(dir.path(), file,
                      [&] { return SetAttributes(path, kAttrReadOnly | kAttrSystem).code; }),
              0);
    EXPECT_EQ(GetAttributes(path).value, kAttrReadOnly | kAttrSystem);
    EXPECT_EQ(ModeOf(file), 0444u);
    EXPECT_EQ(AsOwner(dir.path(), file, [&] { return SetAttributes(path, kAttrArchive).code; }), 0);
    EXPECT_EQ(GetAttributes(path).value, kAttrArchive);
    EXPECT_EQ(ModeOf(file), 0644u);
}

TEST_F(AttributesOnDisk, DirectoriesCarryTheDirectoryBit) {
    const auto sub = dir.MakeDir("PICTURES");
    ::chmod(sub.c_str(), 0755);
    EXPECT_EQ(GetAttributes(sub.string()).value, kAttrDirectory);
    EXPECT_EQ(GetAttributes(sub.string() + "/").value, kAttrDirectory);
    // The directory bit may be passed in, and it becomes part of the stored text: 0x10 + 0x04 =
    // 0x14.
    ASSERT_FALSE(SetAttributes(sub.string(), kAttrSystem | kAttrDirectory));
    EXPECT_EQ(GetAttributes(sub.string()).value, kAttrDirectory | kAttrSystem);
    EXPECT_EQ(StoredValue(sub), "0x14\0"s);
}

TEST_F(AttributesOnDisk, MissingFilesAreFileErrors) {
    // Code 53 stands for a missing last name, 76 for a missing directory on the way to it.
    EXPECT_EQ(GetAttributes((dir.path() / "NONE.AVI").string()).error.code, 53);
    EXPECT_EQ(GetAttributes((dir.path() / "GONE" / "NONE.AVI").string()).error.code, 76);
    EXPECT_EQ(SetAttributes((dir.path() / "NONE.AVI").string(), kAttrArchive).code, 53);
    EXPECT_EQ(SetAttributes((dir.path() / "GONE" / "NONE.AVI").string(), 0).code, 76);
}

// /proc is a real file system without extended attributes.
TEST(AttributesWithoutXattrs, StoringABitIsAFileErrorNotASilentSuccess) {
    const std::string path = "/proc/self/comm";
    const auto before = GetAttributes(path);
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(before.value & (kAttrSystem | kAttrArchive | kAttrHidden), 0u);
    // Keeping the bits found before leaves only one thing to do, the storing that cannot work
    // here.
    EXPECT_EQ(SetAttributes(path, before.value | kAttrSystem).code, 75);
    EXPECT_EQ(SetAttributes(path, before.value | kAttrHidden).code, 75);
    EXPECT_EQ(GetAttributes(path).value, before.value);
}

} // namespace
} // namespace kv::fs
