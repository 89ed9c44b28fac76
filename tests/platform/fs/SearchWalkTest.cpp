/*
 * Runs the file search over real folder trees and checks what it finds, in which order, and what
 * it counts as passed over. The SearchTree fixture builds one tree full of special cases; its
 * tests form a WalkRequest with Request(), adjust it and pass it to Run(), which gathers the
 * batches from Walk into one result. The final test calls Walk directly, because there the sizes
 * of the batches matter. Some expectations depend on whether the file system could store the
 * hidden attribute, which the fixture remembers in `hasXattr`.
 */
#include "platform/fs/search/SearchWalk.h"

#include "support/NoFileAccessOverride.h"
#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace kv::fs::search {
namespace {

namespace stdfs = std::filesystem;

// A tree with everything a search must get right:
//   a.BMP b.bmp notes.txt           sub/d.bmp sub/deeper/e.Bmp sub/empty/
//   .h.bmp .dot/hidden.bmp          marked.bmp (stored hidden bit)
//   loop -> .  up -> ..             (links to folders: never entered)
//   link.bmp -> sub/d.bmp           (a link to a file is found as that file)
//   dangling.bmp -> nowhere         locked/x.bmp (a folder nobody may read)
//   caf\351.bmp                     (a name that is not UTF-8)
class SearchTree : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("a.BMP", "12345");
        dir.Write("b.bmp", "12");
        dir.Write("notes.txt", "text");
        dir.Write("sub/d.bmp", "1234");
        dir.Write("sub/deeper/e.Bmp", "1");
        dir.MakeDir("sub/empty");
        dir.Write(".h.bmp", "1");
        dir.Write(".dot/hidden.bmp", "1");
        const auto marked = dir.Write("marked.bmp", "1");
        // May fail where user attributes are not supported. The file then counts as an ordinary
        // one, and tests that list it must allow for that.
        hasXattr = ::setxattr(marked.c_str(), "user.DOSATTRIB", "0x2", 3, 0) == 0;
        // The link targets are relative, so they resolve inside the tree wherever the test folder
        // lies. Followed blindly, "loop" would never end and "up" would leave the tree.
        stdfs::create_directory_symlink(".", Root() / "loop");
        stdfs::create_directory_symlink("..", Root() / "up");
        stdfs::create_symlink("sub/d.bmp", Root() / "link.bmp");
        stdfs::create_symlink("nowhere", Root() / "dangling.bmp");
        // Written before the folder loses its permissions on the next line; afterwards an ordinary
        // user could not create it.
        dir.Write("locked/x.bmp", "1");
        ::chmod((Root() / "locked").c_str(), 0);
        dir.Write("caf\351.bmp", "123");
    }
    // Gives the permissions back before `dir` is destroyed, since a folder with mode 0 cannot be
    // emptied by an ordinary user.
    void TearDown() override { ::chmod((Root() / "locked").c_str(), 0755); }

    stdfs::path Root() const { return dir.path(); }
    std::string P(const std::string& relative) const { return (Root() / relative).string(); }

    WalkRequest Request(std::vector<std::string> patterns) const {
        WalkRequest request;
        request.roots = {Root().string()};
        request.patterns = std::move(patterns);
        return request;
    }

    struct Collected {
        std::vector<std::string> paths;
        // Added up from the files received, independently of the walk's own total, so that the two
        // can be compared.
        std::uint64_t bytes = 0;
        int batches = 0;
        WalkOutcome outcome;
    };

    Collected Run(const WalkRequest& request, const std::atomic<bool>& stop = noStop) const {
        Collected got;
        // Must stay alive until Walk returns. A process allowed to override file permissions would
        // simply read the locked folder, and the count of unreadable folders would be wrong.
        test::NoFileAccessOverride asAnyUser;
        got.outcome = Walk(request, stop, [&](std::vector<FoundFile>&& batch, const SearchCounts&) {
            ++got.batches;
            for (const FoundFile& f : batch) {
                got.paths.push_back(f.path);
                got.bytes += f.size;
            }
        });
        return got;
    }

    test::TestDir dir;
    bool hasXattr = false;
    // Static because a default argument cannot refer to a non-static member.
    static inline const std::atomic<bool> noStop{false};
};

TEST_F(SearchTree, FindsEachMatchOnceInWalkOrderAndCountsWhatItPassedOver) {
    const Collected got = Run(Request({"*.BMP"}));
    // The files of a folder come before those of its subfolders, each group in name order. The
    // dangling link is missing although its name matches the pattern.
    std::vector<std::string> expected = {P("a.BMP"), P("b.bmp"), P("caf\351.bmp"), P("link.bmp")};
    if (!hasXattr) {
        expected.push_back(P("marked.bmp"));
    }
    expected.push_back(P("sub/d.bmp"));
    expected.push_back(P("sub/deeper/e.Bmp"));
    EXPECT_EQ(got.paths, expected);
    const SearchCounts& counts = got.outcome.counts;
    EXPECT_EQ(counts.filesFound, expected.size());
    EXPECT_EQ(counts.totalBytes, got.bytes);
    // The sizes in the order found: a.BMP, b.bmp, caf\351.bmp, link.bmp with the 4 bytes of its
    // target, d.bmp and e.Bmp, 19 together, plus 1 for marked.bmp where it is not hidden.
    EXPECT_EQ(got.bytes, 5u + 2 + 3 + 4 + 4 + 1 + (hasXattr ? 0 : 1));
    // tree, sub, sub/deeper, sub/empty; the locked folder is passed over and counted.
    EXPECT_EQ(counts.foldersSearched, 4u);
    EXPECT_EQ(counts.foldersUnreadable, 1u);
    EXPECT_FALSE(got.outcome.stopped);
    EXPECT_TRUE(got.outcome.failures.empty());
}

TEST_F(SearchTree, HiddenFilesAndDotFoldersOnlyWhenAsked) {
    WalkRequest request = Request({"*.bmp"});
    request.includeHidden = true;
    const Collected shown = Run(request);
    for (const char* name : {".h.bmp", ".dot/hidden.bmp", "marked.bmp"}) {
        EXPECT_NE(std::find(shown.paths.begin(), shown.paths.end(), P(name)), shown.paths.end())
            << name;
    }
    const Collected hidden = Run(Request({"*.bmp"}));
    // "marked.bmp" is left out here, because it is hidden only if its attribute could be stored.
    for (const char* name : {".h.bmp", ".dot/hidden.bmp"}) {
        EXPECT_EQ(std::find(hidden.paths.begin(), hidden.paths.end(), P(name)), hidden.paths.end())
            << name;
    }
    // The one extra folder is ".dot"; hidden files alone do not change this count.
    EXPECT_EQ(shown.outcome.counts.foldersSearched, hidden.outcome.counts.foldersSearched + 1);
}

TEST_F(SearchTree, AlternativePatternsEachFind) {
    const Collected got = Run(Request({"*.TXT", "E.*", "D.BMP"}));
    // Results follow the walk, not the order of the patterns, and case is ignored on both sides.
    EXPECT_EQ(got.paths,
              (std::vector<std::string>{P("notes.txt"), P("sub/d.bmp"), P("sub/deeper/e.Bmp")}));
}

TEST_F(SearchTree, AFolderReachedTwiceIsWalkedOnce) {
    WalkRequest request = Request({"*.bmp"});
    // "sub/deeper" can be reached through all three roots, the last spelled with a trailing slash.
    // As "sub" is walked first, its file leads the results, and neither later root may list it
    // again.
    request.roots = {P("sub"), Root().string(), P("sub/deeper") + "/"};
    const Collected got = Run(request);
    const auto count = std::count(got.paths.begin(), got.paths.end(), P("sub/deeper/e.Bmp"));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(got.paths.front(), P("sub/d.bmp"));
}

TEST_F(SearchTree, AStartFolderThatCannotBeOpenedIsAFailureOfItsOwn) {
    WalkRequest request = Request({"*.bmp"});
    request.roots = {P("gone"), P("sub")};
    const Collected got = Run(request);
    ASSERT_EQ(got.outcome.failures.size(), 1u);
    // The failure names the root with a slash added, unlike the request, and carries the plain
    // errno.
    EXPECT_EQ(got.outcome.failures[0].root, P("gone") + "/");
    EXPECT_EQ(got.outcome.failures[0].error, ENOENT);
    EXPECT_EQ(got.outcome.counts.filesFound, 2u); // sub still searched
}

TEST_F(SearchTree, AStopAlreadySetEndsTheWalkAtOnce) {
    const std::atomic<bool> stop{true};
    const Collected got = Run(Request({"*.bmp"}), stop);
    EXPECT_TRUE(got.outcome.stopped);
    // The stop may be noticed only after the first folder, so one folder is allowed. Its visible
    // matches number at most 5, with marked.bmp counted.
    EXPECT_LE(got.outcome.counts.foldersSearched, 1u);
    EXPECT_TRUE(got.paths.size() <= 5);
}

TEST(SearchWalkBatches, ComeInPiecesOfTheGivenSizeWithRunningCounts) {
    test::TestDir dir;
    for (int f = 0; f < 20; ++f) {
        for (int i = 0; i < 10; ++i) {
            dir.Write("t/f" + std::to_string(f) + "/x" + std::to_string(i) + ".wav", "1");
        }
    }
    WalkRequest request;
    request.roots = {(dir.path() / "t").string()};
    request.patterns = {"*.WAV"};
    request.batchFiles = 25;
    // An hour is never reached in the test, so batches after the first go out by size and not by
    // time.
    request.batchInterval = std::chrono::hours(1);
    std::vector<std::size_t> sizes;
    std::vector<std::uint64_t> running;
    const std::atomic<bool> stop{false};
    const WalkOutcome outcome =
        Walk(request, stop, [&](std::vector<FoundFile>&& batch, const SearchCounts& counts) {
            sizes.push_back(batch.size());
            running.push_back(counts.filesFound);
        });
    EXPECT_EQ(outcome.counts.filesFound, 200u);
    // The 20 subfolders and "t" itself.
    EXPECT_EQ(outcome.counts.foldersSearched, 21u);
    ASSERT_GE(sizes.size(), 8u);
    EXPECT_EQ(sizes.front(), 10u); // the first folder's files go out at once
    // Leaves out the first batch, sent early, and the last, which is whatever remains. With whole
    // folders of 10 added until 25 is reached, a batch holds 30: 10, then six times 30, then 10
    // make 200 files in 8 batches.
    for (std::size_t i = 1; i + 1 < sizes.size(); ++i) {
        EXPECT_GE(sizes[i], 25u);
        EXPECT_LT(sizes[i], 35u);
    }
    EXPECT_TRUE(std::is_sorted(running.begin(), running.end()));
    EXPECT_EQ(running.back(), 200u);
}

} // namespace
} // namespace kv::fs::search
