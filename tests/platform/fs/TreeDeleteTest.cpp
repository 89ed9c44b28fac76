/*
 * Deletes real directory trees below a temporary folder and checks the order of removal, the hooks
 * that steer it and the limits it must respect: links, other devices and protected folders. A
 * delete goes to the deepest last subfolder, empties and removes it, then starts again from what
 * remains. The hooks see each folder before its contents go and may stop the delete there. Cases
 * that need mounts run in a forked child with its own mount namespace and come back as an exit
 * status, where 77 means skip. The last part asks for refusals only and deletes nothing through
 * the code under test.
 */
#include "platform/fs/tree/TreeDelete.h"

#include "platform/fs/ErrorCodes.h"
#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

// Every delete here works below a fresh temporary folder; this proves it before anything is
// removed, so a wrong path can never reach another folder.
void ExpectInsideTemporaryFolder(const stdfs::path& start, const test::TestDir& dir) {
    // Links are resolved on all three paths, so the prefixes below compare real locations.
    // canonical throws for a path that does not exist, so the tree has to be built before this is
    // called.
    const auto tmp = stdfs::canonical(stdfs::temp_directory_path()).string();
    const auto root = stdfs::canonical(dir.path()).string();
    const auto target = stdfs::canonical(start).string();
    ASSERT_EQ(root.rfind(tmp + "/kvtest-", 0), 0u) << root;
    // The added slash makes this a test on whole names: a sibling such as "kvtest-12" does not
    // pass as being inside "kvtest-1".
    ASSERT_EQ(target.rfind(root + "/", 0), 0u) << target;
    ASSERT_GT(target.size(), root.size() + 1);
}

// Hooks that let everything through and note the order. They hold references to both vectors,
// which must therefore outlive the delete. A failure is not tried again, so an unexpected error
// shows up in the result.
TreeDeleteHooks Recording(std::vector<std::string>& dirs, std::vector<std::string>& files) {
    TreeDeleteHooks hooks;
    hooks.beforeDirectory = [&dirs](const std::string& d) {
        dirs.push_back(d);
        return TreeStep::Go;
    };
    hooks.beforeFile = [&files](const std::string& f) {
        files.push_back(f);
        return TreeStep::Go;
    };
    hooks.retry = [](FileError, const std::string&) { return false; };
    return hooks;
}

TEST(DeleteDirectoryTree, RemovesALinkToAnOutsideFolderWithoutEnteringIt) {
    test::TestDir dir;
    dir.Write("outside/keep.txt", "precious");
    dir.MakeDir("outside/sub");
    dir.Write("tree/a.txt", "a");
    dir.Write("tree/inner/b.txt", "b");
    // "zlink" is the last name in its folder, so it is what the descent would pick first if a link
    // counted as a folder.
    stdfs::create_directory_symlink(dir.path() / "outside", dir.path() / "tree/inner/zlink");
    stdfs::create_symlink(dir.path() / "outside/keep.txt", dir.path() / "tree/filelink");
    const auto start = dir.path() / "tree";
    ExpectInsideTemporaryFolder(start, dir);

    std::vector<std::string> dirs, files;
    const TreeDeleteResult result = DeleteDirectoryTree(start.string(), Recording(dirs, files));

    EXPECT_TRUE(result.finished);
    EXPECT_FALSE(result.error) << result.error.code;
    // symlink_status does not follow links, so even a dangling link left at this path would count
    // as still there.
    EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(start)));
    EXPECT_EQ(dir.Read("outside/keep.txt"), "precious");
    EXPECT_TRUE(stdfs::is_directory(dir.path() / "outside/sub"));
    // After a complete delete, reached names the parent of the removed tree, the nearest folder
    // that still exists.
    EXPECT_EQ(result.reached, dir.path().string());
    // The link was offered as an entry to remove, never as a folder to enter.
    for (const auto& d : dirs) {
        EXPECT_EQ(d.find("zlink"), std::string::npos) << d;
    }
}

TEST(DeleteDirectoryTree, AsksForTheInnermostFolderFirstAndDeletesDotEntries) {
    test::TestDir dir;
    dir.Write("top/f1", "1");
    dir.Write("top/.hidden", "h");
    dir.Write("top/mid/f2", "2");
    dir.Write("top/mid/.dot/f3", "3");
    dir.MakeDir("top/amid");
    const auto start = dir.path() / "top";
    ExpectInsideTemporaryFolder(start, dir);

    std::vector<std::string> dirs, files;
    const TreeDeleteResult result = DeleteDirectoryTree(start.string(), Recording(dirs, files));

    ASSERT_TRUE(result.finished);
    const std::string s = start.string();
    // The last subdirectory in name order is entered first: "mid" after "amid", and in it
    // the dot folder.
    const std::vector<std::string> expected = {s + "/mid/.dot", s + "/mid", s + "/amid", s};
    EXPECT_EQ(dirs, expected);
    // The four are f1, .hidden, f2 and f3; folders are not passed to the file hook.
    EXPECT_EQ(files.size(), 4u);
    EXPECT_FALSE(stdfs::exists(start));
}

TEST(DeleteDirectoryTree, StopsWhereTheCallerSaysStopAndKeepsTheRest) {
    test::TestDir dir;
    dir.Write("top/keep", "k");
    dir.Write("top/sub/gone", "g");
    const auto start = dir.path() / "top";
    ExpectInsideTemporaryFolder(start, dir);

    TreeDeleteHooks hooks;
    // The other hooks stay unset, which the delete has to accept. "sub" comes first and gets Go;
    // the question about "top" comes before its own files are touched, so Stop there saves "keep".
    hooks.beforeDirectory = [&](const std::string& d) {
        return d == start.string() ? TreeStep::Stop : TreeStep::Go;
    };
    const TreeDeleteResult result = DeleteDirectoryTree(start.string(), hooks);

    EXPECT_TRUE(result.stopped);
    EXPECT_FALSE(result.finished);
    EXPECT_FALSE(stdfs::exists(start / "sub"));
    EXPECT_EQ(dir.Read("top/keep"), "k");
    // After a stop, reached is the folder at which the answer was Stop, here still in place.
    EXPECT_EQ(result.reached, start.string());
}

// The tree made read-only by a bind mount of its own in a child's mount namespace: every
// removal fails. Exit status 0 when the failure was asked about twice (one retry) and the
// delete ended with the permission error and the file still there; 77 when no mount is
// possible here.
int DeleteReadOnlyTreeInChild(const stdfs::path& start) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The user namespace in the second try gives an ordinary user the right to mount, where
        // the system permits it.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            ::_exit(77);
        }
        // Three steps in a fixed order: cut the spread of mounts to the parent, bind the tree onto
        // itself so that it becomes a mount of its own, then remount that read-only. The bind call
        // ignores the read-only flag, hence the separate remount. Unlike permission bits, a
        // read-only mount also holds against root.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(start.c_str(), start.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, start.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
            ::_exit(77);
        }
        int asked = 0;
        FileError told;
        TreeDeleteHooks hooks;
        hooks.retry = [&](FileError error, const std::string&) {
            told = error;
            // The first failure makes asked 1 and answers true, so the removal is tried again. The
            // second makes it 2 and answers false, which ends the delete.
            return ++asked < 2;
        };
        const TreeDeleteResult result = DeleteDirectoryTree(start.string(), hooks);
        struct stat st {};
        // Looked at before the unmount, while the child still sees the tree through the read-only
        // mount.
        const bool kept = ::stat((start / "locked/file").c_str(), &st) == 0;
        ::umount(start.c_str());
        ::_exit(asked == 2 && told.code == kPermissionDenied &&
                        result.error.code == kPermissionDenied && !result.finished && kept
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that died from a signal gives 2, so it is not mistaken for success or for a skip.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST(DeleteDirectoryTree, AFailedRemovalIsAskedAboutAndEndsTheDeleteWithItsError) {
    test::TestDir dir;
    dir.Write("top/locked/file", "x");
    const auto start = dir.path() / "top";
    ExpectInsideTemporaryFolder(start, dir);
    const int status = DeleteReadOnlyTreeInChild(start);
    if (status == 77) {
        GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_EQ(status, 0);
    // Read in the parent, outside the child's namespace, where the tree was writable all along.
    EXPECT_EQ(dir.Read("top/locked/file"), "x");
}

TEST(FindDeepestSubdirectory, FollowsTheLastFolderAndNeverALink) {
    test::TestDir dir;
    dir.MakeDir("t/a/deep/er");
    dir.MakeDir("t/b");
    dir.MakeDir("elsewhere/x/y");
    stdfs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "t/c");
    const std::string t = (dir.path() / "t").string();
    // "c" is last by name but is a link, so it is passed over. "b" is the last real folder and has
    // no subfolder, so the search ends there.
    EXPECT_EQ(FindDeepestSubdirectory(t), t + "/b");
    stdfs::remove(dir.path() / "t/b");
    // With "b" gone the way is a, deep, er. The slash at the end of the argument must not show up
    // doubled in the result.
    EXPECT_EQ(FindDeepestSubdirectory(t + "/"), t + "/a/deep/er");
    // A folder without subfolders is its own answer, which is how the descent ends.
    EXPECT_EQ(FindDeepestSubdirectory(t + "/a/deep/er"), t + "/a/deep/er");
}

// Mounts a small file system inside the tree in a mount namespace of a child process (so
// nothing outside the child ever sees it) and deletes the tree there. The exit status says
// what happened: 0 the mounted folder and its file stayed and the delete ended with an error,
// 77 mounting is not possible here.
int DeleteAcrossAMountInChild(const stdfs::path& start) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            ::_exit(77);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(77);
        }
        // The new tmpfs has a device number of its own. That difference, seen on the way down, is
        // what the delete must stop at.
        const auto point = start / "zmount";
        if (::mount("kvtest", point.c_str(), "tmpfs", 0, "size=1m") != 0) {
            ::_exit(77);
        }
        // Status 3 marks a failed setup, apart from 1 for a delete that went wrong.
        if (::creat((point / "other-device.txt").c_str(), 0600) < 0) {
            ::_exit(3);
        }
        // Runs with no hooks set at all, so the error has to end the delete without anybody being
        // asked.
        const TreeDeleteResult result = DeleteDirectoryTree(start.string(), {});
        struct stat st {};
        // Checked before the unmount, since the file exists only on the mounted file system.
        const bool kept = ::stat((point / "other-device.txt").c_str(), &st) == 0;
        ::umount(point.c_str());
        ::_exit(kept && !result.finished && result.error ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST(DeleteDirectoryTree, DoesNotCrossIntoAnotherDevice) {
    test::TestDir dir;
    dir.Write("top/plain.txt", "p");
    dir.MakeDir("top/zmount");
    const auto start = dir.path() / "top";
    ExpectInsideTemporaryFolder(start, dir);
    const int status = DeleteAcrossAMountInChild(start);
    if (status == 77) {
        GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_EQ(status, 0);
    // Outside the child the mount point is an empty folder again, and the tree is still there.
    EXPECT_TRUE(stdfs::is_directory(start / "zmount"));
}

// One case of the refusal table: the folder to delete, the two protected folders and the expected
// answer.
struct RefusalRow {
    const char* name;
    std::string dir;     // relative to the temporary folder; "/" for the system root
    std::string home;    // relative; the user's home
    std::string program; // relative; the program home
    // Empty when the folder may be deleted.
    std::optional<TreeRefusal> refusal;
};

// The name becomes part of the test's name, so it must be unique in the table and made of letters
// and digits.
std::string RefusalName(const testing::TestParamInfo<RefusalRow>& info) {
    return info.param.name;
}

class TreeRefusals : public testing::TestWithParam<RefusalRow> {};

TEST_P(TreeRefusals, RefuseRootsHomesTheirAncestorsAndLinks) {
    test::TestDir dir;
    dir.MakeDir("users/me/docs/old");
    dir.MakeDir("users/me/.config/kv");
    dir.MakeDir("other/stuff");
    dir.MakeDir("app/home");
    stdfs::create_directory_symlink(dir.path() / "users/me", dir.path() / "melink");
    stdfs::create_directory_symlink(dir.path() / "other", dir.path() / "otherlink");
    dir.Write("plainfile", "x");
    const RefusalRow& row = GetParam();
    // Turns a table entry into a full path below this run's temporary folder; "/" stays the real
    // root, which is safe to name here because nothing is deleted.
    const auto at = [&](const std::string& relative) {
        return relative == "/" ? std::string("/") : (dir.path() / relative).string();
    };
    ProtectedFolders folders{at(row.home), at(row.program)};
    EXPECT_EQ(TreeDeleteRefusal(at(row.dir), folders), row.refusal);
}

// A folder is refused when it is a protected folder or contains one, but not when it merely lies
// inside the user's home: "users" and "." are refused, "users/me/docs" is allowed. In
// HomeThroughLinkGiven the home is given as "melink" and still matches "users/me", so links in the
// protected paths are resolved. A link as the folder to delete is refused as such, wherever it
// points.
INSTANTIATE_TEST_SUITE_P(
    Table, TreeRefusals,
    testing::Values(
        RefusalRow{"SystemRoot", "/", "users/me", "app/home", TreeRefusal::Root},
        RefusalRow{"Home", "users/me", "users/me", "app/home", TreeRefusal::UserHome},
        RefusalRow{"HomeWithSlash", "users/me/", "users/me", "app/home", TreeRefusal::UserHome},
        RefusalRow{"HomeThroughLinkGiven", "users/me", "melink", "app/home", TreeRefusal::UserHome},
        RefusalRow{"HomeParent", "users", "users/me", "app/home", TreeRefusal::UserHome},
        RefusalRow{"TemporaryFolderAboveHome", ".", "users/me", "app/home", TreeRefusal::UserHome},
        RefusalRow{"ProgramHome", "users/me/.config/kv", "users/me", "users/me/.config/kv",
                   TreeRefusal::ProgramHome},
        RefusalRow{"ProgramHomeParent", "users/me/.config", "users/me", "users/me/.config/kv",
                   TreeRefusal::ProgramHome},
        RefusalRow{"ProgramHomeElsewhere", "app", "users/me", "app/home", TreeRefusal::ProgramHome},
        RefusalRow{"FolderInHome", "users/me/docs", "users/me", "app/home", std::nullopt},
        RefusalRow{"OtherFolder", "other/stuff", "users/me", "app/home", std::nullopt},
        RefusalRow{"LinkToAFolder", "otherlink", "users/me", "app/home",
                   TreeRefusal::NotADirectory},
        RefusalRow{"PlainFile", "plainfile", "users/me", "app/home", TreeRefusal::NotADirectory},
        RefusalRow{"Missing", "nothing", "users/me", "app/home", TreeRefusal::NotADirectory}),
    RefusalName);

// Uses the home of the user who runs the tests. It only asks for the refusal and does not check
// which reason is given.
TEST(TreeRefusals, TheRealHomeIsRefused) {
    const std::string home = UserHomeFolder();
    ASSERT_FALSE(home.empty());
    EXPECT_TRUE(TreeDeleteRefusal(home, {home, {}}).has_value());
    EXPECT_TRUE(TreeDeleteRefusal("/", {home, {}}).has_value());
}

} // namespace
} // namespace kv::fs
