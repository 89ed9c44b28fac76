/*
 * Tests the check that tells which file error a write to a path would meet. It is taken in three
 * parts: ready-made facts turned into a code, a path turned into the directory that has to take
 * the write, and the whole check on real directories. Code 0 means writable, and a FileError with
 * that code converts to false.
 */
#include "platform/fs/DiskWritable.h"

#include "support/TestDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::fs {
namespace {

struct FactsRow {
    const char* what;
    WriteFacts facts;
    int code;
};

// A volume that is both read-only and full gives 70, not 61, so the read-only flag has to be
// judged before the free space. ENOENT gives 76 from either check, because it is the directory
// that is gone.
TEST(DiskWritable, FactsGiveTheFittingFileError) {
    const FactsRow rows[] = {
        {"writable", {}, 0},
        {"missing directory", {ENOENT, false, 1, 0}, 76},
        {"a file where a directory should be", {ENOTDIR, false, 1, 0}, 76},
        {"device gone", {ENODEV, false, 1, 0}, 68},
        {"device error", {EIO, false, 1, 0}, 57},
        {"read-only volume", {0, true, 1000, 0}, 70},
        {"read-only volume that is also full", {0, true, 0, 0}, 70},
        {"no write permission", {0, false, 1000, EACCES}, 70},
        {"read-only answer to the permission check", {0, false, 1000, EROFS}, 70},
        {"full volume", {0, false, 0, 0}, 61},
        {"directory gone between the checks", {0, false, 1000, ENOENT}, 76},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WritableFromFacts(row.facts, "/some/dir").code, row.code) << row.what;
    }
}

TEST(DiskWritable, WritesGoToTheDirectoryOfAFileOrToTheDirectoryItself) {
    test::TestDir dir;
    const auto file = dir.Write("PIC.BMP", "x");
    const auto base = dir.path().string();
    EXPECT_EQ(WriteDirectoryOf(file.string()), base);
    EXPECT_EQ(WriteDirectoryOf(base), base);
    EXPECT_EQ(WriteDirectoryOf(base + "/NEW.BMP"), base);
    // The trailing slash names a directory that need not exist yet, so nothing is cut off; without
    // it NEWDIR would count as a new file in base.
    EXPECT_EQ(WriteDirectoryOf(base + "/NEWDIR/"), base + "/NEWDIR/");
    EXPECT_EQ(WriteDirectoryOf("/NEW.BMP"), "/");
    EXPECT_EQ(WriteDirectoryOf("NEW.BMP"), ".");
    EXPECT_EQ(WriteDirectoryOf(""), ".");
}

TEST(DiskWritable, ATemporaryDirectoryCanBeWrittenAndAMissingOneCannot) {
    test::TestDir dir;
    const auto file = dir.Write("PIC.BMP", "x");
    EXPECT_FALSE(DiskWritable(dir.path().string()));
    EXPECT_FALSE(DiskWritable(file.string()));
    EXPECT_FALSE(DiskWritable((dir.path() / "NEW.BMP").string()));
    EXPECT_EQ(DiskWritable((dir.path() / "GONE" / "NEW.BMP").string()).code, 76);
    EXPECT_EQ(DiskWritable((dir.path() / "GONE" / "DEEPER" / "NEW.BMP").string()).code, 76);
    EXPECT_EQ(DiskWritable((file / "NEW.BMP").string()).code, 76);
}

// The superuser may write anywhere, so as root the check runs in a child that has given
// its privileges up.
int CodeAsOrdinaryUser(const std::string& path) {
    if (::geteuid() != 0) {
        return DiskWritable(path).code;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first: after setuid the child no longer has the right to change it. The
        // child leaves through _exit so that it does not run on into the remaining tests.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(255);
        }
        ::_exit(DiskWritable(path).code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status holds 8 bits, enough for codes such as 70 and 76. 255 reports that the
    // privileges could not be dropped, -1 that the child did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DiskWritable, ADirectoryWithoutWritePermissionIsRefused) {
    test::TestDir dir;
    // The child runs as another user and needs search permission here, or its lookups would fail
    // before they reach LOCKED and OPEN.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const auto locked = dir.MakeDir("LOCKED");
    const auto open = dir.MakeDir("OPEN");
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    EXPECT_EQ(CodeAsOrdinaryUser((locked / "NEW.BMP").string()), 70);
    EXPECT_EQ(CodeAsOrdinaryUser(locked.string() + "/"), 70);
    EXPECT_EQ(CodeAsOrdinaryUser((open / "NEW.BMP").string()), 0);
    ::chmod(locked.c_str(), 0755);
}

} // namespace
} // namespace kv::fs
