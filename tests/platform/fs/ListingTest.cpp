/*
 * Tests the listing of files and subdirectories, from its helpers up to a large folder. Pattern
 * matching, pattern splitting and name order are checked on plain strings first. ListingTree then
 * builds a folder with files, links, a pipe and hidden entries, and compares whole listings, so
 * the expected names must stand in list order. Hidden and system marks are stored as extended
 * attributes, which the temporary file system may refuse; the tests that need them skip or adjust.
 */
#include "platform/fs/Listing.h"

#include "support/TestDir.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

struct PatternRow {
    const char* name;
    const char* pattern;
    bool matches;
};

TEST(DosPattern, MatchesStarsQuestionMarksAndExtensionsWithoutRegardToCase) {
    // Some rows aim at the star. "aXbYb" fits "a*b" only if the star can reach past the first b.
    // The long run of a's has no c at its end, and a matcher that tried each way of sharing the
    // letters among the stars would take very long to say no.
    const PatternRow rows[] = {
        {"CLIP.AVI", "*.AVI", true},
        {"clip.avi", "*.AVI", true},
        {"Clip.Avi", "*.avi", true},
        {"CLIP.AVIX", "*.AVI", false},
        {"CLIP.AV", "*.AVI", false},
        {"AVI", "*.AVI", false},
        {".AVI", "*.AVI", true},
        {"a.b.avi", "*.AVI", true},
        {"README", "*.*", true},
        {"README", "*", true},
        {"a.b", "*.*", true},
        {"README", "README.*", true},
        {"README.TXT", "README.*", true},
        {"READMEX", "README.*", false},
        {"README", "*.", true},
        {"README.TXT", "*.", false},
        {"README", "READ?E", true},
        {"READE", "READ?E", false},
        {"READMME", "READ?E", false},
        {"IMG0001.BMP", "IMG????.BMP", true},
        {"IMG001.BMP", "IMG????.BMP", false},
        {"ab", "a*b*", true},
        {"aXbYb", "a*b", true},
        {"aXbYc", "a*b", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "", false},
        {"[1].BMP", "[1].BMP", true}, // brackets are plain characters here
        {"1.BMP", "[1].BMP", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*c", false},
        {"MOVIE.QT", "*.QT;*.MOV", false}, // one pattern at a time
    };
    for (const auto& row : rows) {
        EXPECT_EQ(MatchesDosPattern(row.name, row.pattern), row.matches)
            << row.name << " against " << row.pattern;
    }
}

TEST(DosPattern, PatternListsSplitAtSemicolons) {
    // Spaces around a pattern are trimmed and empty parts are dropped, so the double semicolon at
    // the end adds nothing.
    EXPECT_EQ(SplitPatternList("*.AVI;*.BMP; *.DIB ;;"),
              (std::vector<std::string>{"*.AVI", "*.BMP", "*.DIB"}));
    // An empty text gives no patterns at all; it is ListFiles that takes this to mean every file.
    EXPECT_EQ(SplitPatternList(""), std::vector<std::string>{});
    EXPECT_EQ(SplitPatternList("*.*"), std::vector<std::string>{"*.*"});
}

TEST(FileListOrder, IgnoresCaseAndBreaksTiesByExactName) {
    std::vector<std::string> names = {"b.avi", "A.AVI", "a.avi", "C.bmp", "a.AVI", "ab",
                                      "AB",    "a",     "Z_1",   "Z1",    "z"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return FileListLess(a, b); });
    // Case is ignored first: "a.avi" precedes "AB" because the dot sorts before b, and "Z1"
    // precedes "Z_1" because 1 sorts before the underscore. Names that differ just in case then go
    // by their bytes, capitals first: "A.AVI", "a.AVI", "a.avi". Without that second step their
    // order would be left to the sort.
    const std::vector<std::string> expected = {"a",     "A.AVI", "a.AVI", "a.avi", "AB", "ab",
                                               "b.avi", "C.bmp", "z",     "Z1",    "Z_1"};
    EXPECT_EQ(names, expected);
}

// A folder with one or more entries for each rule of the listing. Adding a name here changes the
// expected lists of several tests.
class ListingTree : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds its own name as content, so its size is the length of the name: 5 bytes
        // for C.bmp.
        for (const char* name : {"b.avi", "A.AVI", "a.avi", "C.bmp", "notes.txt", "README",
                                 ".hidden.avi", "secret.avi", "sys.avi", "both.avi"}) {
            dir.Write(name, name);
        }
        dir.Write("big.avi", std::string(12345, 'x'));
        // A directory whose name fits "*.AVI"; it belongs among the subdirectories and must stay
        // out of the files.
        dir.MakeDir("DIR.AVI");
        dir.MakeDir("Pictures");
        dir.MakeDir("alpha");
        dir.MakeDir(".config");
        dir.MakeDir("stash");
        // The targets are relative and resolve from the folder of the link. They cover a file, a
        // missing name and directories, and the listing has to tell these apart by what the link
        // leads to.
        stdfs::create_symlink("C.bmp", dir.path() / "link.avi");
        stdfs::create_symlink("nothing-here", dir.path() / "dead.avi");
        stdfs::create_symlink("Pictures", dir.path() / "dirlink.avi");
        stdfs::create_directory_symlink("alpha", dir.path() / "Beta");
        ::mkfifo((dir.path() / "pipe.avi").c_str(), 0644);

        // 0x2 marks hidden and 0x4 system, so 0x6 is both, and "stash" is a hidden directory. The
        // first refusal ends the chain and leaves the flag false.
        xattrs = Store("secret.avi", "0x2") && Store("sys.avi", "0x24") &&
                 Store("both.avi", "0x6") && Store("stash", "0x12");

        // A fixed time to check that the modification time comes through.
        const timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
        ::utimensat(AT_FDCWD, (dir.path() / "big.avi").c_str(), times, 0);
    }

    bool Store(const char* name, const std::string& value) {
        // The zero at the end is stored as part of the value, as it is where the other tests store
        // a char array with sizeof.
        const auto text = value + '\0';
        return ::setxattr((dir.path() / name).c_str(), "user.DOSATTRIB", text.data(), text.size(),
                          0) == 0;
    }

    std::vector<std::string> Listed(std::string_view patterns, bool hidden, bool system) {
        const auto listed = ListFiles(dir.path().string(), patterns, hidden, system);
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one.
        EXPECT_TRUE(listed.ok());
        std::vector<std::string> names;
        for (const auto& f : listed.value) {
            names.push_back(f.name);
        }
        return names;
    }

    test::TestDir dir;
    bool xattrs = false;
};

using Names = std::vector<std::string>;

TEST_F(ListingTree, ListsMatchingRegularFilesAndLinksToFilesInListOrder) {
    // DIR.AVI, dirlink.avi, dead.avi and pipe.avi fit the pattern too but lead to no regular file,
    // so they are left out.
    EXPECT_EQ(Listed("*.AVI", true, true),
              (Names{".hidden.avi", "A.AVI", "a.avi", "b.avi", "big.avi", "both.avi", "link.avi",
                     "secret.avi", "sys.avi"}));
    // The pattern applies to the name of the link, not of its target: link.avi leads to C.bmp and
    // is still missing here.
    EXPECT_EQ(Listed("*.BMP;*.TXT", true, true), (Names{"C.bmp", "notes.txt"}));
    // No match is an empty list and no error.
    EXPECT_EQ(Listed("*.MOV", true, true), Names{});
}

TEST_F(ListingTree, StarDotStarAndAnEmptyListTakeEveryFile) {
    const Names all = {".hidden.avi", "A.AVI",    "a.avi",     "b.avi",  "big.avi",    "both.avi",
                       "C.bmp",       "link.avi", "notes.txt", "README", "secret.avi", "sys.avi"};
    EXPECT_EQ(Listed("*.*", true, true), all);
    EXPECT_EQ(Listed("", true, true), all);
}

TEST_F(ListingTree, HiddenAndSystemFilesOnlyWhenAskedFor) {
    if (!xattrs) {
        GTEST_SKIP() << "the temporary file system refuses user extended attributes";
    }
    struct Row {
        bool hidden;
        bool system;
        Names names;
    };
    // A file with both marks needs both switches, so both.avi appears in the first row alone. The
    // leading dot hides .hidden.avi without a stored attribute.
    const Row rows[] = {
        {true,
         true,
         {".hidden.avi", "A.AVI", "a.avi", "b.avi", "big.avi", "both.avi", "link.avi", "secret.avi",
          "sys.avi"}},
        {false, true, {"A.AVI", "a.avi", "b.avi", "big.avi", "link.avi", "sys.avi"}},
        {true,
         false,
         {".hidden.avi", "A.AVI", "a.avi", "b.avi", "big.avi", "link.avi", "secret.avi"}},
        {false, false, {"A.AVI", "a.avi", "b.avi", "big.avi", "link.avi"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Listed("*.avi", row.hidden, row.system), row.names)
            << "hidden " << row.hidden << " system " << row.system;
    }
}

TEST_F(ListingTree, EntriesCarrySizeAndModificationTime) {
    const auto listed = ListFiles(dir.path().string(), "BIG.AVI;LINK.AVI", true, true);
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed.value.size(), 2u);
    EXPECT_EQ(listed.value[0].name, "big.avi");
    EXPECT_EQ(listed.value[0].size, 12345u);
    // The access time was set without the 500 nanoseconds, so a mix-up of the two times would
    // show, as would rounding to seconds.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(
                  listed.value[0].modified.time_since_epoch())
                  .count(),
              1000000000LL * 1000000000LL + 500);
    EXPECT_EQ(listed.value[1].size, 5u) << "a link counts with the size of its file";
}

TEST_F(ListingTree, SubdirectoriesIncludeLinksToDirectories) {
    const auto all = ListSubdirectories(dir.path().string(), true);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value,
              (Names{".config", "alpha", "Beta", "DIR.AVI", "dirlink.avi", "Pictures", "stash"}));
    const auto visible = ListSubdirectories(dir.path().string(), false);
    ASSERT_TRUE(visible.ok());
    // .config drops out because of its dot, stash because of its attribute. Where attributes are
    // refused stash stays visible, and it sorts after "Pictures", so adding it at the end keeps
    // the order.
    Names expected = {"alpha", "Beta", "DIR.AVI", "dirlink.avi", "Pictures"};
    if (!xattrs) {
        expected.push_back("stash");
    }
    EXPECT_EQ(visible.value, expected);
}

TEST_F(ListingTree, DirectoriesThatCannotBeReadAreFileErrors) {
    // The folder to list is itself looked up as a name: missing in an existing parent it gives 53,
    // with the parent missing as well 76. A file in its place gives 76 too.
    EXPECT_EQ(ListFiles((dir.path() / "NONE").string(), "*.*", true, true).error.code, 53);
    EXPECT_EQ(ListFiles((dir.path() / "NONE" / "X").string(), "*.*", true, true).error.code, 76);
    EXPECT_EQ(ListFiles((dir.path() / "README").string(), "*.*", true, true).error.code, 76);
    EXPECT_EQ(ListSubdirectories((dir.path() / "NONE" / "X").string(), true).error.code, 76);
    const auto empty = ListFiles(dir.MakeDir("empty").string(), "*.*", false, false);
    EXPECT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value.empty());
}

// Enough names that the listing shares its work out; the answer must not change.
TEST(LargeListing, EveryFileListedOnceInOrderWithItsOwnSize) {
    test::TestDir dir;
    constexpr int kCount = 9000;
    std::vector<std::string> expected;
    std::map<std::string, std::uint64_t> sizes;
    bool xattrs = true;
    for (int i = 0; i < kCount; ++i) {
        // Long names that agree in their first sixteen characters, in mixed case.
        char name[64];
        // 37 and 9000 have no common factor, so the numbers run through 0 to 8999 without a repeat
        // but out of order: i = 1 gives 37, i = 244 gives 9028 - 9000 = 28. The names are
        // therefore unique and are not created in list order.
        std::snprintf(name, sizeof name, "%s%05d.%s",
                      (i % 2) ? "LONG-COMMON-HEAD" : "long-common-head", (i * 37) % kCount,
                      (i % 3) ? "avi" : "BMP");
        const auto file = dir.Write(name, std::string(static_cast<std::size_t>(i % 7), 'x'));
        sizes[name] = static_cast<std::uint64_t>(i % 7);
        // Every tenth file is hidden, which leaves 8100 of the 9000 to expect.
        if (i % 10 == 0) {
            const char hidden[] = "0x2";
            xattrs =
                xattrs && ::setxattr(file.c_str(), "user.DOSATTRIB", hidden, sizeof hidden, 0) == 0;
        } else {
            expected.push_back(name);
        }
    }
    // Fits "*.AVI" but leads nowhere; if it were listed, the count would be 8101.
    stdfs::create_symlink("nowhere", dir.path() / "long-common-head-dangling.avi");
    if (!xattrs) {
        GTEST_SKIP() << "the temporary file system refuses user extended attributes";
    }
    // Sorted with the listing's own comparison, which FileListOrder checks against a fixed list.
    std::sort(expected.begin(), expected.end(),
              [](const std::string& a, const std::string& b) { return FileListLess(a, b); });

    const auto listed = ListFiles(dir.path().string(), "*.AVI;*.bmp", false, true);
    ASSERT_TRUE(listed.ok());
    // The sizes must agree before the loop uses one index for both lists.
    ASSERT_EQ(listed.value.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // ASSERT ends at the first difference; one missing name would otherwise report a failure
        // for each entry after it.
        ASSERT_EQ(listed.value[i].name, expected[i]) << "at " << i;
        ASSERT_EQ(listed.value[i].size, sizes[expected[i]]) << expected[i];
    }
}

} // namespace
} // namespace kv::fs
