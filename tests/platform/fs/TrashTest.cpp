/*
 * Moves files, links and folders into trash folders below a temporary directory and checks both
 * halves of the result: the entry under files/ and its record under info/. MoveToTrash gives back
 * an error value that tests as true on failure, hence the ASSERT_FALSE around moves that should
 * work. The case of a second volume needs a real mount, so it runs in a forked child with its own
 * mount namespace and reports through its exit status. The parent turns that status into a pass, a
 * skip or a failure.
 */
#include "platform/fs/tree/Trash.h"

#include "support/TestDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

TEST(PercentEncodePath, KeepsUnreservedBytesAndSlashesAndEncodesTheRest) {
    EXPECT_EQ(PercentEncodePath("/home/me/a-b_c.d~e"), "/home/me/a-b_c.d~e");
    EXPECT_EQ(PercentEncodePath("/x/my file%.txt"), "/x/my%20file%25.txt");
    // Encoding works byte by byte and needs no valid UTF-8: a lone E9 becomes %E9, and the line
    // feed becomes %0A, which keeps a Path entry on one line.
    EXPECT_EQ(PercentEncodePath(std::string("/x/caf\xE9\n", 8)), "/x/caf%E9%0A");
    EXPECT_EQ(PercentEncodePath("/\xC3\xA9"), "/%C3%A9");
}

TEST(MoveToTrash, MovesANonUtf8NameWithItsTrashInfo) {
    test::TestDir dir;
    const std::string name("caf\xE9 #1.txt");
    const auto file = dir.Write(name, "data");
    // Neither "share" nor "Trash" exists yet, so the move has to create the whole chain of
    // folders.
    TrashPlaces places{(dir.path() / "share/Trash").string(), ::getuid()};
    const std::time_t when = 1798106400; // some moment; the date is written in local time
    ASSERT_FALSE(MoveToTrash(file.string(), places, when));

    EXPECT_FALSE(stdfs::exists(file));
    EXPECT_EQ(dir.Read("share/Trash/files/" + name), "data");
    const std::string info = dir.Read("share/Trash/info/" + name + ".trashinfo");
    // The record holds the path with links resolved, so the expected text starts from the
    // canonical folder; the temporary directory may itself be reached through a link.
    const std::string path = stdfs::canonical(dir.path()).string() + "/caf%E9%20%231.txt";
    EXPECT_EQ(info,
              "[Trash Info]\nPath=" + PercentEncodePath(stdfs::canonical(dir.path()).string()) +
                  "/caf%E9%20%231.txt\nDeletionDate=" + TrashDeletionDate(when) + "\n");
    EXPECT_NE(info.find(path.substr(path.rfind('/'))), std::string::npos);
    // The form YYYY-MM-DDThh:mm:ss has 19 characters.
    EXPECT_EQ(TrashDeletionDate(when).size(), 19u);
}

TEST(MoveToTrash, ASecondFileOfTheSameNameTakesTheNextFreeNameAndLinksStayLinks) {
    test::TestDir dir;
    TrashPlaces places{(dir.path() / "Trash").string(), ::getuid()};
    dir.Write("one/a.txt", "first");
    dir.Write("two/a.txt", "second");
    dir.Write("target", "t");
    stdfs::create_symlink(dir.path() / "target", dir.path() / "link");
    ASSERT_FALSE(MoveToTrash((dir.path() / "one/a.txt").string(), places));
    ASSERT_FALSE(MoveToTrash((dir.path() / "two/a.txt").string(), places));
    ASSERT_FALSE(MoveToTrash((dir.path() / "link").string(), places));
    EXPECT_EQ(dir.Read("Trash/files/a.txt"), "first");
    EXPECT_EQ(dir.Read("Trash/files/a.txt.2"), "second");
    // The suffix ".2" goes on the stored file and on its record alike, while the Path inside keeps
    // the original name, which a restore needs.
    EXPECT_NE(dir.Read("Trash/info/a.txt.2.trashinfo").find("/two/a.txt\n"), std::string::npos);
    EXPECT_TRUE(stdfs::is_symlink(dir.path() / "Trash/files/link"));
    EXPECT_EQ(dir.Read("target"), "t");
}

TEST(MoveToTrash, AFolderGoesWhole) {
    test::TestDir dir;
    TrashPlaces places{(dir.path() / "Trash").string(), ::getuid()};
    dir.Write("folder/sub/x", "x");
    // The trailing slash must not lead to an empty name: the entry is still called "folder".
    ASSERT_FALSE(MoveToTrash((dir.path() / "folder/").string(), places));
    EXPECT_EQ(dir.Read("Trash/files/folder/sub/x"), "x");
    EXPECT_TRUE(stdfs::exists(dir.path() / "Trash/info/folder.trashinfo"));
}

TEST(MoveToTrash, AMissingFileIsAnErrorAndLeavesNoTrashInfo) {
    test::TestDir dir;
    TrashPlaces places{(dir.path() / "Trash").string(), ::getuid()};
    EXPECT_TRUE(MoveToTrash((dir.path() / "none").string(), places));
    EXPECT_FALSE(stdfs::exists(dir.path() / "Trash/info/none.trashinfo"));
}

std::string Slurp(const stdfs::path& file) {
    // A file that cannot be opened gives an empty string, which matches none of the contents
    // checked in the child.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// In a mount namespace of a child process (nothing outside it sees the mount), a file on
// another volume than the home trash goes to that volume's own trash, with its path written
// relative to the volume's top. Exit status: 0 as expected, 77 no mount possible here, else
// the number of the check that failed.
int TrashOnAnotherVolumeInChild(const stdfs::path& dir) {
    // The child leaves through _exit on all its paths, so it never runs the parent's test
    // framework, exit handlers or the TestDir destructor.
    const pid_t child = ::fork();
    if (child == 0) {
        // A plain mount namespace needs privileges; the second try adds a user namespace, which an
        // ordinary user may be allowed to create.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            ::_exit(77);
        }
        // Makes all mounts private, so that the ones made below do not spread back to the parent's
        // namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            ::_exit(77);
        }
        const auto volume = dir / "volume";
        if (::mount("kvtest", volume.c_str(), "tmpfs", 0, "size=1m") != 0) {
            ::_exit(77);
        }
        // The user id is read after unshare, because a new user namespace without a mapping
        // changes what getuid returns. The folder names expected below must use the same id.
        const TrashPlaces places{(dir / "home/Trash").string(), ::getuid()};
        const std::string uid = std::to_string(::getuid());
        stdfs::create_directories(volume / "docs");
        // The temporary stream is closed at the end of the statement, so the text is on the volume
        // before the move.
        std::ofstream(volume / "docs/a b.txt") << "on the volume";
        if (MoveToTrash((volume / "docs/a b.txt").string(), places)) {
            ::_exit(1);
        }
        const auto own = volume / (".Trash-" + uid);
        if (Slurp(own / "files/a b.txt") != "on the volume") {
            ::_exit(2);
        }
        const std::string info = Slurp(own / "info/a b.txt.trashinfo");
        // The line feeds on both sides pin the whole entry: an absolute path would not match.
        if (info.find("\nPath=docs/a%20b.txt\n") == std::string::npos) {
            ::_exit(3);
        }
        if (stdfs::exists(dir / "home/Trash/files/a b.txt")) {
            ::_exit(4);
        }
        // A shared, sticky .Trash made by the administrator is used before .Trash-$uid.
        stdfs::create_directory(volume / ".Trash");
        ::chmod((volume / ".Trash").c_str(), 01777);
        std::ofstream(volume / "b.txt") << "b";
        if (MoveToTrash((volume / "b.txt").string(), places)) {
            ::_exit(5);
        }
        // Inside the shared folder the user gets a subfolder named by the id. The file lay at the
        // top of the volume, so its relative path is just "b.txt".
        if (Slurp(volume / ".Trash" / uid / "files/b.txt") != "b" ||
            Slurp(volume / ".Trash" / uid / "info/b.txt.trashinfo").find("\nPath=b.txt\n") ==
                std::string::npos) {
            ::_exit(6);
        }
        ::umount(volume.c_str());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives 100, which is apart from 0, 77 and the check numbers 1 to
    // 6.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(MoveToTrash, AFileOnAnotherVolumeGoesToThatVolumesTrash) {
    test::TestDir dir;
    dir.MakeDir("volume");
    dir.MakeDir("home");
    const int status = TrashOnAnotherVolumeInChild(dir.path());
    if (status == 77) {
        GTEST_SKIP() << "no mount namespace here";
    }
    EXPECT_EQ(status, 0);
}

} // namespace
} // namespace kv::fs
