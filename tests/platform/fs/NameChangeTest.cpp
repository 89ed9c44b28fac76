/*
 * Checks that renaming and folder creation leave an existing name alone, and that a refusal comes
 * back as the right kind: a taken name or a specific error code. The first tests run
 * RenameNoReplace on the real system calls. The RenameFallback tests hand it a NameCalls table
 * whose no-replace rename fails with EINVAL, so it has to reach the same result another way. Two
 * counters, owned by the test and captured by reference in that table, record which calls were
 * tried. Each test works in its own TestDir, so they can run in any order.
 */
#include "platform/fs/tree/NameChange.h"

#include "platform/fs/ErrorCodes.h"
#include "support/TestDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

// A file system that does not know the no-replace flag, as network and user-space ones
// answer; `hardLinks` false plays one that refuses hard links as well.
NameCalls WithoutNoReplace(int& flagCalls, int& linkCalls, bool hardLinks = true) {
    // Starts from the real calls, so only the two members replaced below behave differently. Both
    // lambdas hold references to the counters, which must therefore outlive the returned table.
    NameCalls calls = SystemNameCalls();
    calls.renameNoReplace = [&flagCalls](const char*, const char*) {
        ++flagCalls;
        errno = EINVAL;
        return -1;
    };
    // Copied out before `calls.link` is overwritten and captured by value; a lambda that went
    // through `calls.link` would end up calling itself.
    const auto systemLink = calls.link;
    calls.link = [&linkCalls, systemLink, hardLinks](const char* from, const char* to) {
        ++linkCalls;
        if (!hardLinks) {
            errno = EPERM;
            return -1;
        }
        return systemLink(from, to);
    };
    return calls;
}

TEST(RenameNoReplace, RenamesAndNeverReplacesAnExistingName) {
    test::TestDir dir;
    const auto a = dir.Write("a.txt", "A");
    const auto b = dir.Write("b.txt", "B");
    const NameChange taken = RenameNoReplace(a.string(), b.string());
    EXPECT_TRUE(taken.nameTaken);
    EXPECT_EQ(dir.Read("a.txt"), "A");
    EXPECT_EQ(dir.Read("b.txt"), "B");

    const NameChange done = RenameNoReplace(a.string(), (dir.path() / "c.txt").string());
    EXPECT_TRUE(done.ok());
    EXPECT_FALSE(stdfs::exists(a));
    EXPECT_EQ(dir.Read("c.txt"), "A");
}

TEST(RenameNoReplace, ADirectoryNameTakenByAFileOrFolderIsRefused) {
    test::TestDir dir;
    dir.MakeDir("one/inside");
    // "two" stays empty: plain rename(2) replaces an empty folder without any error, so this case
    // passes only if the name is really checked.
    dir.MakeDir("two");
    dir.Write("file", "f");
    EXPECT_TRUE(
        RenameNoReplace((dir.path() / "one").string(), (dir.path() / "two").string()).nameTaken);
    EXPECT_TRUE(
        RenameNoReplace((dir.path() / "one").string(), (dir.path() / "file").string()).nameTaken);
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "one/inside"));
    EXPECT_EQ(dir.Read("file"), "f");
}

// Needs a test folder on a file system that tells case apart, because the old spelling must no
// longer exist afterwards.
TEST(RenameNoReplace, ARenameOfCaseAloneIsARealRename) {
    test::TestDir dir;
    const auto lower = dir.Write("letter.txt", "L");
    EXPECT_TRUE(RenameNoReplace(lower.string(), (dir.path() / "LETTER.TXT").string()).ok());
    EXPECT_EQ(dir.Read("LETTER.TXT"), "L");
    EXPECT_FALSE(stdfs::exists(lower));
}

// When both names are links to one inode, rename(2) does nothing and reports success. Taken at its
// word, that would look like a finished rename with both names still there.
TEST(RenameNoReplace, AHardLinkOfTheSameFileIsATakenName) {
    test::TestDir dir;
    const auto a = dir.Write("a", "same");
    stdfs::create_hard_link(a, dir.path() / "b");
    EXPECT_TRUE(RenameNoReplace(a.string(), (dir.path() / "b").string()).nameTaken);
    EXPECT_TRUE(stdfs::exists(a));
}

TEST(RenameNoReplace, AMissingSourceIsFileNotFound) {
    test::TestDir dir;
    const NameChange result =
        RenameNoReplace((dir.path() / "none").string(), (dir.path() / "x").string());
    EXPECT_EQ(result.error.code, kFileNotFound);
    EXPECT_FALSE(result.nameTaken);
}

struct FallbackRow {
    const char* name;
    bool directory;
    bool targetExists;
    bool hardLinks;
    bool expectTaken;
    // A file tries one hard link, whether or not it works; a directory tries none, since
    // directories cannot be hard-linked.
    int expectLinkCalls;
};

std::string FallbackName(const testing::TestParamInfo<FallbackRow>& info) {
    return info.param.name;
}

class RenameFallback : public testing::TestWithParam<FallbackRow> {};

TEST_P(RenameFallback, ARefusedFlagIsNeverAnIllegalNameAndNeverReplaces) {
    const FallbackRow& row = GetParam();
    test::TestDir dir;
    const auto from = dir.path() / "from";
    const auto to = dir.path() / "to";
    if (row.directory) {
        // The inner file gives the folder content, which is read back under the new name to show
        // that the whole folder moved.
        dir.Write("from/inner", "I");
    } else {
        dir.Write("from", "F");
    }
    if (row.targetExists) {
        dir.Write("to", "T");
    }
    int flagCalls = 0, linkCalls = 0;
    const NameChange result = RenameNoReplace(
        from.string(), to.string(), WithoutNoReplace(flagCalls, linkCalls, row.hardLinks));
    EXPECT_EQ(flagCalls, 1);
    EXPECT_EQ(linkCalls, row.expectLinkCalls);
    // EINVAL could also be read as an illegal name, so this must hold in each row, also where the
    // rename is refused.
    EXPECT_NE(result.error.code, kBadFileName);
    EXPECT_EQ(result.nameTaken, row.expectTaken);
    if (row.expectTaken) {
        EXPECT_EQ(dir.Read("to"), "T");
        EXPECT_TRUE(stdfs::exists(from));
    } else {
        EXPECT_TRUE(result.ok()) << result.error.code;
        EXPECT_FALSE(stdfs::exists(from));
        EXPECT_EQ(dir.Read(row.directory ? "to/inner" : "to"), row.directory ? "I" : "F");
    }
}

// The hardest file row is FileWithoutHardLinksOntoExisting: the flag fails with EINVAL, the one
// link call fails with EPERM rather than EEXIST, and yet "to" must be reported as taken and still
// read "T".
INSTANTIATE_TEST_SUITE_P(
    Table, RenameFallback,
    testing::Values(FallbackRow{"FileThroughLink", false, false, true, false, 1},
                    FallbackRow{"FileOntoExistingName", false, true, true, true, 1},
                    FallbackRow{"FileWithoutHardLinks", false, false, false, false, 1},
                    FallbackRow{"FileWithoutHardLinksOntoExisting", false, true, false, true, 1},
                    FallbackRow{"DirectoryAfterCheck", true, false, true, false, 0},
                    FallbackRow{"DirectoryOntoExistingName", true, true, true, true, 0}),
    FallbackName);

// For a folder moved below itself the kernel answers EINVAL too, the same errno as for the refused
// flag. The result must still be an access error, not a complaint about the name.
TEST(RenameFallback, AFolderMovedIntoItselfIsAnAccessErrorNotABadName) {
    test::TestDir dir;
    dir.MakeDir("a/b");
    int flagCalls = 0, linkCalls = 0;
    const NameChange result =
        RenameNoReplace((dir.path() / "a").string(), (dir.path() / "a/b/c").string(),
                        WithoutNoReplace(flagCalls, linkCalls));
    EXPECT_EQ(result.error.code, kFileAccessError);
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "a/b"));
}

TEST(MakeDirectory, CreatesAndRefusesATakenName) {
    test::TestDir dir;
    const auto path = dir.path() / "New Folder";
    EXPECT_TRUE(MakeDirectory(path.string()).ok());
    EXPECT_TRUE(stdfs::is_directory(path));
    EXPECT_TRUE(MakeDirectory(path.string()).nameTaken);
    dir.Write("afile", "x");
    EXPECT_TRUE(MakeDirectory((dir.path() / "afile").string()).nameTaken);
    EXPECT_EQ(dir.Read("afile"), "x");
    // A missing parent folder gives kPathNotFound, whereas the missing source of a rename above
    // gives kFileNotFound.
    EXPECT_EQ(MakeDirectory((dir.path() / "no/such/x").string()).error.code, kPathNotFound);
}

} // namespace
} // namespace kv::fs
