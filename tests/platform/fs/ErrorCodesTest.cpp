/*
 * Tests the translation of errno values into file error numbers, first from a table without paths,
 * then with paths, then with the errno of system calls that really failed. ENOENT has two
 * outcomes: 53 when the directory that should hold the name exists, 76 when it does not. The
 * answer thus depends on the disk at the time of the call, so the tests build real folders.
 */
#include "platform/fs/ErrorCodes.h"

#include "support/TestDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kv::fs {
namespace {

struct ErrnoRow {
    int err;
    int code;
};

// Every row of the mapping, asked without a path so ENOENT takes its plain meaning.
constexpr ErrnoRow kRows[] = {
    {0, 0},        {ENOENT, 53},    {ENOTDIR, 76},   {ENAMETOOLONG, 52}, {EINVAL, 52},
    {EEXIST, 75},  {EISDIR, 75},    {ENOTEMPTY, 75}, {ENOSPC, 61},       {EDQUOT, 61},
    {EACCES, 70},  {EPERM, 70},     {EROFS, 70},     {EIO, 57},          {ENXIO, 68},
    {ENODEV, 68},  {ENOMEDIUM, 68}, {EBUSY, 55},     {ETXTBSY, 55},      {EMFILE, 75},
    {ENFILE, 75},  {EXDEV, 75},     {EAGAIN, 75},    {ELOOP, 75},        {EFAULT, 75},
    {ENOTSUP, 75},
};

TEST(FileErrorFromErrno, EveryErrnoHasItsFileErrorNumber) {
    for (const auto& row : kRows) {
        EXPECT_EQ(FileErrorFromErrno(row.err), row.code)
            << "errno " << row.err << " (" << std::strerror(row.err) << ")";
        EXPECT_EQ(FileErrorOf(row.err).code, row.code);
    }
}

TEST(FileErrorFromErrno, MissingFileInAnExistingDirectoryIsFileNotFound) {
    test::TestDir dir;
    EXPECT_EQ(FileErrorFromErrno(ENOENT, (dir.path() / "nothing.avi").string()), 53);
    // The trailing slash has to be ignored when the parent is looked up; otherwise the missing
    // name itself would pass for the parent and give 76.
    EXPECT_EQ(FileErrorFromErrno(ENOENT, (dir.path() / "nothing/").string()), 53);
    // The parent here is the root, which exists, so cutting the name off must not leave an empty
    // folder that counts as missing.
    EXPECT_EQ(FileErrorFromErrno(ENOENT, "/nothing-at-the-root.avi"), 53);
}

TEST(FileErrorFromErrno, MissingDirectoryOnTheWayIsPathNotFound) {
    test::TestDir dir;
    const auto file = dir.Write("plain.txt", "x");
    EXPECT_EQ(FileErrorFromErrno(ENOENT, (dir.path() / "gone" / "movie.avi").string()), 76);
    EXPECT_EQ(FileErrorFromErrno(ENOENT, (dir.path() / "gone" / "deeper" / "x").string()), 76);
    // A file where a directory should be is no directory either.
    EXPECT_EQ(FileErrorFromErrno(ENOENT, (file / "movie.avi").string()), 76);
}

TEST(FileErrorFromErrno, RealFailedCallsMapThroughTheirErrno) {
    test::TestDir dir;
    const auto file = dir.Write("plain.txt", "x");
    const auto missing = (dir.path() / "gone" / "movie.avi").string();
    ASSERT_EQ(::open(missing.c_str(), O_RDONLY), -1);
    EXPECT_EQ(FileErrorFromErrno(errno, missing), 76);

    const auto underFile = (file / "movie.avi").string();
    ASSERT_EQ(::open(underFile.c_str(), O_RDONLY), -1);
    // Makes sure the next line tests ENOTDIR, which gives 76 even without a path, and not the
    // ENOENT case above.
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(FileErrorFromErrno(errno, underFile), 76);

    ASSERT_EQ(::mkdir(file.c_str(), 0755), -1);
    EXPECT_EQ(FileErrorFromErrno(errno, file.string()), 75);

    // 300 letters exceed the usual 255-byte limit on one name, so open fails with ENAMETOOLONG,
    // which maps to 52.
    const std::string longName(300, 'a');
    const auto tooLong = (dir.path() / longName).string();
    ASSERT_EQ(::open(tooLong.c_str(), O_RDONLY), -1);
    EXPECT_EQ(FileErrorFromErrno(errno, tooLong), 52);
}

} // namespace
} // namespace kv::fs
