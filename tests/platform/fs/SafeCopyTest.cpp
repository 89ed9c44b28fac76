/*
 * Puts file copies and moves through failing calls, cancelling, slow devices and odd names, and
 * checks that neither the source nor an old target is lost and that no temporary file stays
 * behind. Most tests fill a TestDir, call CopyFileSafely or MoveFileSafely through an io object,
 * and then read the disk back instead of relying on the outcome alone. FaultyFileIo serves where a
 * call has to fail or a second device is needed; the plain system io serves elsewhere. The fault
 * table runs one test body over its rows, and the tests at the end cover small helpers such as
 * temporary names, chunk plans and progress figures.
 */
#include "platform/fs/copy/SafeCopy.h"

#include "FaultyFileIo.h"
#include "platform/fs/Attributes.h"
#include "platform/fs/ErrorCodes.h"
#include "support/TestDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;
using kv::test::ReadWholeFile;
using kv::test::TestDir;

// The bytes repeat every 251 positions, and 65536 leaves a remainder of 25 when divided by 251. A
// chunk that is skipped, doubled or written at the wrong offset therefore does not match its
// neighbours and shows up in a comparison. With seed 'a', byte 0 is 'a', byte 1 is 'a' + 7, and
// byte 36 is 'a' + 1, because 252 % 251 is 1.
std::string Pattern(std::size_t size, char seed) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        data[i] = static_cast<char>(seed + (i * 7) % 251);
    }
    return data;
}

// Names in `folder` left by a copy that did not finish.
std::vector<std::string> Temporaries(const stdfs::path& folder) {
    // Looks only at the folder itself, not below it, and lets IsCopyTemporaryName decide, so it
    // follows the naming scheme of the copy.
    std::vector<std::string> left;
    for (const auto& entry : stdfs::directory_iterator(folder)) {
        if (IsCopyTemporaryName(entry.path().filename().string())) {
            left.push_back(entry.path().filename().string());
        }
    }
    return left;
}

// One row of what can go wrong while a file is copied or moved.
struct FaultRow {
    // Also becomes part of the gtest name, so it must be unique and free of spaces. The test body
    // searches it for "Shrinking" and "Changing" and compares it with "SourceGoneBeforeOpen", so
    // renaming a row can change what is checked.
    const char* name;
    bool move = false;
    bool targetExists = false; // an old target is there, to be replaced
    // Runs once, after source and old target are written and just before the copy. It either sets
    // up the io object or changes the source on disk.
    std::function<void(test::FaultyFileIo&, const std::string& source)> arrange;
    CopyStatus status;
    // Stays 0 in the kSourceChanged rows: there no call fails, the copy itself notices that the
    // source is no longer the same.
    int err = 0;
    int fileError = 0; // the message number the user sees, when a call failed
};

// 300000 bytes are four chunks of 65536 and a rest of 37856, so a full copy takes five steps and a
// fault can strike between them.
constexpr std::size_t kSourceSize = 300000;
constexpr std::int64_t kChunk = 65536;

// Most write limits lie beyond the first chunk, so part of the data has already been written when
// the fault comes: 70000 and 100000 fall in the second chunk, 200000 in the fourth. The limit of
// 1000 falls in the first.
std::vector<FaultRow> FaultRows() {
    return {
        {"DiskFullAtByteN", false, false,
         [](test::FaultyFileIo& io, const std::string&) { io.failWritesAfter = 100000; },
         CopyStatus::kFailed, ENOSPC, kDiskFull},
        {"DiskFullWhileReplacing", false, true,
         [](test::FaultyFileIo& io, const std::string&) { io.failWritesAfter = 70000; },
         CopyStatus::kFailed, ENOSPC, kDiskFull},
        {"DiskFullWithoutCopyRange", false, false,
         [](test::FaultyFileIo& io, const std::string&) {
             // With copy_file_range refused, the copy has to go on by reading and writing, and a
             // full disk must be reported the same way from there.
             io.refuseCopyRange = true;
             io.failWritesAfter = 1000;
         },
         CopyStatus::kFailed, ENOSPC, kDiskFull},
        {"ReadOnlyTarget", false, true,
         [](test::FaultyFileIo& io, const std::string&) { io.createError = EROFS; },
         CopyStatus::kFailed, EROFS, kPermissionDenied},
        {"SourceGoneBeforeOpen", false, false,
         [](test::FaultyFileIo&, const std::string& source) { ::unlink(source.c_str()); },
         CopyStatus::kFailed, ENOENT, kFileNotFound},
        {"SourceShrinking", false, true,
         [](test::FaultyFileIo& io, const std::string& source) {
             io.afterWrite = [source](long long written) {
                 // Waits for one whole chunk, so the file shrinks in the middle of the copy. Later
                 // calls truncate to the same 1000 bytes and change nothing more.
                 if (written >= kChunk) {
                     ::truncate(source.c_str(), 1000);
                 }
             };
         },
         CopyStatus::kSourceChanged},
        {"SourceChangingInPlace", false, false,
         [](test::FaultyFileIo& io, const std::string& source) {
             // The flag lives inside the mutable lambda, so the source is altered after the first
             // write and then left alone.
             io.afterWrite = [source, done = false](long long) mutable {
                 if (!done) {
                     done = true;
                     // Same size, new bytes: only the time tells.
                     struct timespec later[2] = {{0, UTIME_OMIT}, {12345, 0}};
                     // Opening with in and out keeps the existing content, so the size stays the
                     // same. The stream is a temporary and is flushed and closed at the end of
                     // this statement; were it still open, its later flush would overwrite the
                     // modification time set next.
                     std::fstream(source, std::ios::in | std::ios::out | std::ios::binary)
                         .write("XYZ", 3);
                     ::utimensat(AT_FDCWD, source.c_str(), later, 0);
                 }
             };
         },
         CopyStatus::kSourceChanged},
        {"MoveAcrossDevicesDiskFull", true, false,
         [](test::FaultyFileIo& io, const std::string&) { io.failWritesAfter = 200000; },
         CopyStatus::kFailed, ENOSPC, kDiskFull},
        {"MoveAcrossDevicesSourceShrinking", true, true,
         [](test::FaultyFileIo& io, const std::string& source) {
             io.afterWrite = [source](long long) { ::truncate(source.c_str(), 10); };
         },
         CopyStatus::kSourceChanged},
    };
}

// gtest finds this by argument lookup and prints the row's name in a failure message; otherwise it
// would dump the bytes of the struct.
void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.name;
}

class NothingLost : public ::testing::TestWithParam<FaultRow> {};

// The promise is the same for each row: whatever fails, the old target keeps its text or the new
// one does not appear, the source is still there unless the row itself removed it, and the target
// folder holds no temporary.
TEST_P(NothingLost, SourceAndOldTargetStayWholeAndNoTemporaryIsLeft) {
    const FaultRow& row = GetParam();
    TestDir dir;
    const std::string data = Pattern(kSourceSize, 'a');
    const std::string source = dir.Write("from/file.bin", data).string();
    const stdfs::path targetFolder = dir.MakeDir("to");
    const std::string target = (targetFolder / "file.bin").string();
    const std::string oldTarget = "the old target";
    if (row.targetExists) {
        dir.Write("to/file.bin", oldTarget);
    }

    test::FaultyFileIo io;
    // A move across devices goes through the copy.
    io.otherDeviceFolder = targetFolder.string();
    // Has to come after the source is written, because one row unlinks it here and others keep its
    // path for later.
    row.arrange(io, source);
    CopyOptions options;
    // Leave to replace is given only where an old target exists; the other rows run with the
    // stricter setting.
    options.replace = row.targetExists;
    options.chunkBytes = kChunk;
    const CopyOutcome outcome = row.move ? MoveFileSafely(io, source, target, options)
                                         : CopyFileSafely(io, source, target, options);

    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.err, row.err);
    if (row.fileError != 0) {
        // Follows the errno on to the number shown to the user. The path goes along because the
        // mapping takes it as well as the errno.
        EXPECT_EQ(FileErrorFromErrno(outcome.err, outcome.path), row.fileError);
    }
    if (stdfs::exists(source)) {
        // Rows that shrink or rewrite the source themselves cannot expect the first bytes back;
        // for them it is enough that the file still exists.
        if (std::string(row.name).find("Shrinking") == std::string::npos &&
            std::string(row.name).find("Changing") == std::string::npos) {
            EXPECT_EQ(ReadWholeFile(source), data);
        }
    } else {
        // Only this row unlinks its source. In any other, a missing source would mean that a move
        // removed it without having a complete target.
        EXPECT_STREQ(row.name, "SourceGoneBeforeOpen") << "the source went";
    }
    if (row.targetExists) {
        EXPECT_EQ(ReadWholeFile(target), oldTarget);
    } else {
        EXPECT_FALSE(stdfs::exists(target));
    }
    EXPECT_TRUE(Temporaries(targetFolder).empty());
}

// The generator returns the row name, so a failing case can be picked by name instead of by index.
INSTANTIATE_TEST_SUITE_P(Faults, NothingLost, ::testing::ValuesIn(FaultRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SafeCopy, CancelAfterTheFirstChunkLeavesNothingAndStopsReading) {
    TestDir dir;
    const std::string data = Pattern(kSourceSize, 'c');
    const std::string source = dir.Write("a.bin", data).string();
    const stdfs::path folder = dir.MakeDir("to");
    dir.Write("to/a.bin", "old");
    std::atomic<bool> cancel{false};
    std::vector<std::int64_t> reported;
    CopyOptions options;
    options.replace = true;
    options.chunkBytes = kChunk;
    options.cancel = &cancel;
    // Called from inside the copy, so the flag is set while later chunks are still to come. The
    // copy gets a pointer to `cancel`, which must live until the call returns.
    options.progress = [&](std::int64_t done) {
        reported.push_back(done);
        cancel = true;
    };
    SystemFileIo io;
    const CopyOutcome outcome = CopyFileSafely(io, source, (folder / "a.bin").string(), options);
    EXPECT_EQ(outcome.status, CopyStatus::kCancelled);
    EXPECT_EQ(outcome.err, 0);
    // An uncancelled copy of this size would report five times. The single report of 65536 shows
    // that the flag is looked at before another chunk is finished.
    EXPECT_EQ(reported, std::vector<std::int64_t>{kChunk});
    EXPECT_EQ(ReadWholeFile(folder / "a.bin"), "old");
    EXPECT_EQ(ReadWholeFile(source), data);
    EXPECT_TRUE(Temporaries(folder).empty());
}

TEST(SafeCopy, CopiesInChunksAndKeepsTimeModeAndDosAttributes) {
    TestDir dir;
    const std::string data = Pattern(kSourceSize, 'k');
    const std::string source = dir.Write("src.dat", data).string();
    ASSERT_EQ(::chmod(source.c_str(), 0640), 0);
    // The first entry is the access time, the second the modification time. The nanoseconds are
    // not zero, so a copy that kept whole seconds only would be caught.
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    // Some file systems refuse user attributes; then only the attribute checks below are left out.
    // The length 5 includes the closing zero byte, so the value read back is a complete C string.
    const bool xattrs = ::setxattr(source.c_str(), kDosAttribXattr, "0x26", 5, 0) == 0;
    const std::string target = (dir.MakeDir("out") / "src.dat").string();

    // Runs the same copy by both ways of moving data. The target is unlinked at the start of each
    // pass, because `replace` is not set and the second pass would otherwise be refused.
    for (const bool refuseCopyRange : {false, true}) {
        SCOPED_TRACE(refuseCopyRange ? "read and write" : "copy_file_range");
        ::unlink(target.c_str());
        test::FaultyFileIo io;
        io.refuseCopyRange = refuseCopyRange;
        std::vector<std::int64_t> reported;
        CopyOptions options;
        options.chunkBytes = kChunk;
        options.progress = [&](std::int64_t done) { reported.push_back(done); };
        const CopyOutcome outcome = CopyFileSafely(io, source, target, options);
        ASSERT_TRUE(outcome.ok()) << outcome.err;
        EXPECT_EQ(outcome.bytes, static_cast<std::int64_t>(kSourceSize));
        EXPECT_EQ(ReadWholeFile(target), data);
        // Rounds up: (300000 + 65535) / 65536 is 5, four full chunks and the shorter last one.
        EXPECT_EQ(reported.size(), (kSourceSize + kChunk - 1) / kChunk);
        EXPECT_EQ(reported.back(), static_cast<std::int64_t>(kSourceSize));
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // The mask removes the file type bits and keeps the permissions with the setuid, setgid
        // and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
        EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
        if (xattrs) {
            char value[16] = {};
            EXPECT_EQ(::getxattr(target.c_str(), kDosAttribXattr, value, sizeof value), 5);
            EXPECT_STREQ(value, "0x26");
        }
    }
}

// A device that makes every write wait, as a slow stick does once the cache is full.
class WaitingIo final : public SystemFileIo {
public:
    ssize_t CopyFileRange(int in, int out, std::size_t length) override {
        // Notes the length asked for, not the number of bytes copied, since the test is about how
        // large a chunk the copy chooses.
        asked.push_back(length);
        std::this_thread::sleep_for(std::chrono::milliseconds(70));
        return SystemFileIo::CopyFileRange(in, out, length);
    }
    std::vector<std::size_t> asked;
};

// A cancel is seen between chunks, so a 4 MiB chunk on a slow device would delay it. Each call
// here sleeps 70 ms; the copy must answer by asking for less, while the 9 MiB still arrive whole.
TEST(SafeCopy, OnADiskThatMakesWritesWaitTheChunksShrinkSoThatCancelIsSeenSoon) {
    TestDir dir;
    const std::string data = Pattern(9 << 20, 's');
    const std::string source = dir.Write("slow", data).string();
    const std::string target = (dir.MakeDir("out") / "slow").string();
    WaitingIo io;
    CopyOptions options;
    options.chunkBytes = 4 << 20;
    ASSERT_TRUE(CopyFileSafely(io, source, target, options).ok());
    EXPECT_EQ(ReadWholeFile(target), data);
    ASSERT_GE(io.asked.size(), 5u);
    EXPECT_EQ(io.asked[0], 4u << 20);
    // Sorted when read backwards means that no request is larger than the one before it.
    EXPECT_TRUE(std::is_sorted(io.asked.rbegin(), io.asked.rend()));
    // The last request may be for a shorter remainder, so the one before it is checked; by then
    // the chunks must be down to 256 KiB.
    EXPECT_EQ(io.asked[io.asked.size() - 2], 256u * 1024);
}

// With no bytes to move, the target must still be created. Mode 0444 must reach the target without
// keeping the copy itself from finishing.
TEST(SafeCopy, AnEmptyFileIsCopiedAndAReadOnlySourceStaysReadOnly) {
    TestDir dir;
    const std::string source = dir.Write("empty", "").string();
    ASSERT_EQ(::chmod(source.c_str(), 0444), 0);
    const std::string target = (dir.MakeDir("out") / "empty").string();
    const CopyOutcome outcome = CopyFileSafely(SystemIo(), source, target);
    ASSERT_TRUE(outcome.ok());
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(SafeCopy, ATargetThatAppearedIsNotReplacedWithoutLeave) {
    TestDir dir;
    const std::string source = dir.Write("a", "new").string();
    const std::string target = dir.Write("out/a", "somebody else's").string();
    const CopyOutcome outcome = CopyFileSafely(SystemIo(), source, target);
    EXPECT_EQ(outcome.status, CopyStatus::kFailed);
    EXPECT_EQ(outcome.err, EEXIST);
    // The refusal comes at the commit step, when the finished copy is to take its final name, so a
    // target that turns up during the copy is protected too. The temporary exists by then and has
    // to be removed.
    EXPECT_EQ(outcome.step, CopyStep::kCommit);
    EXPECT_EQ(ReadWholeFile(target), "somebody else's");
    EXPECT_TRUE(Temporaries(dir.path() / "out").empty());
}

TEST(SafeCopy, AMoveOnOneDeviceIsARenameAndAcrossDevicesACopyThenRemoval) {
    TestDir dir;
    const std::string data = Pattern(100000, 'm');
    const std::string source = dir.Write("a/f", data).string();
    struct stat before {};
    ASSERT_EQ(::stat(source.c_str(), &before), 0);
    const std::string moved = (dir.MakeDir("b") / "f").string();

    SystemFileIo io;
    const CopyOutcome renamed = MoveFileSafely(io, source, moved);
    ASSERT_TRUE(renamed.ok());
    EXPECT_TRUE(renamed.renamed);
    struct stat after {};
    ASSERT_EQ(::stat(moved.c_str(), &after), 0);
    // The same inode number proves that the file was renamed; a copy would have received a new
    // one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(stdfs::exists(source));

    test::FaultyFileIo other;
    // Only a path is stored here, so it may be set before the folder is created on the next line.
    other.otherDeviceFolder = (dir.path() / "c").string();
    const std::string copied = (dir.MakeDir("c") / "f").string();
    // Source of this move is the result of the first one. It must be gone afterwards, although no
    // rename took place.
    const CopyOutcome across = MoveFileSafely(other, moved, copied);
    ASSERT_TRUE(across.ok());
    EXPECT_FALSE(across.renamed);
    EXPECT_EQ(ReadWholeFile(copied), data);
    EXPECT_FALSE(stdfs::exists(moved));
}

// The same move is tried twice on the same files. The first, without leave, must change neither of
// them, or the second would not start from the state it needs.
TEST(SafeCopy, AMoveOnOneDeviceNeverReplacesUnlessAllowed) {
    TestDir dir;
    const std::string source = dir.Write("a/f", "mine").string();
    const std::string target = dir.Write("b/f", "theirs").string();
    const CopyOutcome refused = MoveFileSafely(SystemIo(), source, target);
    EXPECT_EQ(refused.err, EEXIST);
    EXPECT_EQ(ReadWholeFile(source), "mine");
    EXPECT_EQ(ReadWholeFile(target), "theirs");
    CopyOptions replace;
    replace.replace = true;
    ASSERT_TRUE(MoveFileSafely(SystemIo(), source, target, replace).ok());
    EXPECT_EQ(ReadWholeFile(target), "mine");
    EXPECT_FALSE(stdfs::exists(source));
}

// Both files hold "x", so comparing contents would wrongly call them the same. Symbolic links are
// followed, a path through ".." counts as the file it leads to, and a missing file equals nothing.
TEST(SameFile, LinksReachTheSameFileAndEqualTextsAreNotNeeded) {
    TestDir dir;
    const std::string file = dir.Write("d/file", "x").string();
    const std::string other = dir.Write("d/other", "x").string();
    const std::string symlink = (dir.path() / "sym").string();
    const std::string hardlink = (dir.path() / "hard").string();
    ASSERT_EQ(::symlink(file.c_str(), symlink.c_str()), 0);
    ASSERT_EQ(::link(file.c_str(), hardlink.c_str()), 0);
    EXPECT_TRUE(SameFile(SystemIo(), file, symlink));
    EXPECT_TRUE(SameFile(SystemIo(), file, hardlink));
    EXPECT_TRUE(SameFile(SystemIo(), file, (dir.path() / "d/../d/file").string()));
    EXPECT_FALSE(SameFile(SystemIo(), file, other));
    EXPECT_FALSE(SameFile(SystemIo(), file, file + ".missing"));
}

TEST(SafeCopy, NamesInAnotherCaseAndNamesThatAreNotUtf8) {
    TestDir dir;
    // On a file system that keeps case the upper-case name is another file.
    const std::string lower = dir.Write("x/a.txt", "lower").string();
    const std::string upper = (dir.path() / "x/A.TXT").string();
    // No leave to replace is given, so this succeeds only if "A.TXT" does not already count as
    // "a.txt"; the test folder has to be on a file system that tells case apart.
    EXPECT_TRUE(CopyFileSafely(SystemIo(), lower, upper).ok());
    EXPECT_EQ(ReadWholeFile(lower), "lower");
    EXPECT_EQ(ReadWholeFile(upper), "lower");
    // One that folds case finds the existing name, so the copy does not pass silently.
    test::FaultyFileIo folding;
    folding.caseInsensitiveNames = true;
    struct stat st {};
    // "A.tXt" was never created in this spelling, so finding it shows that the io object folds
    // case. Nothing is copied through it here.
    EXPECT_EQ(folding.Stat((dir.path() / "x/A.tXt").string(), st), 0);

    // The byte 0xE9 followed by a space is not valid UTF-8, and 0x01 is a control character. Both
    // must come through copy and move unchanged, so names have to be handled as plain bytes.
    const std::string latin1 = "caf\xe9 \x01name";
    const std::string source = dir.Write("y/" + latin1, "bytes").string();
    const std::string copied = (dir.MakeDir("z") / latin1).string();
    ASSERT_TRUE(CopyFileSafely(SystemIo(), source, copied).ok());
    EXPECT_EQ(ReadWholeFile(copied), "bytes");
    const std::string moved = (dir.MakeDir("w") / latin1).string();
    ASSERT_TRUE(MoveFileSafely(SystemIo(), copied, moved).ok());
    EXPECT_EQ(ReadWholeFile(moved), "bytes");
    EXPECT_FALSE(stdfs::exists(copied));
}

TEST(TemporaryName, StaysInTheTargetFolderAndWithinTheNameLimit) {
    // Linux file systems commonly allow 255 bytes for a name. This one already uses them all, so
    // the original must be shortened to make room for what the temporary name adds.
    const std::string longName(255, 'n');
    const std::string temporary = TemporaryNameFor("/some/folder/" + longName, 3);
    ASSERT_TRUE(temporary.starts_with("/some/folder/"));
    // 13 is the length of "/some/folder/", so what remains is the bare file name.
    const std::string name = temporary.substr(13);
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(IsCopyTemporaryName(name));
    // Another number gives another name for the same target, so a temporary name already in use
    // can be avoided.
    EXPECT_NE(TemporaryNameFor("/f/x", 0), TemporaryNameFor("/f/x", 1));
    EXPECT_TRUE(TemporaryNameFor("/x", 0).starts_with("/.kvcopy-x."));
}

TEST(FreeBytes, AnswersForAFolderAndGivesTheErrorOfAMissingOne) {
    TestDir dir;
    EXPECT_GT(FreeBytes(SystemIo(), dir.path().string()), 0);
    // Failure comes back as the negated errno in the same integer, so callers must test the sign
    // before using the value as a size.
    EXPECT_EQ(FreeBytes(SystemIo(), (dir.path() / "missing").string()), -ENOENT);
}

struct ChunkRow {
    std::int64_t length;
    bool chunked;
    std::int64_t blocks;
    std::int64_t rest;
};

// The rows sit on the two borders. From 65000 bytes on a copy is chunked, and a block is 65534
// bytes, so 65533 is all rest, 65534 is one block and 65535 is one block and 1 byte. The large row
// works out as 30518 * 65534 + 33388 = 2000000000. Below 65000 both counts stay 0, which is why
// the sum is checked only for chunked plans.
TEST(ChunkPlan, FollowsThePlainAndTheBlockwiseSteps) {
    const ChunkRow rows[] = {
        {0, false, 0, 0},        {64999, false, 0, 0}, {65000, true, 0, 65000},
        {65533, true, 0, 65533}, {65534, true, 1, 0},  {65535, true, 1, 1},
        {131068, true, 2, 0},    {131069, true, 2, 1}, {2000000000, true, 30518, 33388},
    };
    for (const ChunkRow& row : rows) {
        SCOPED_TRACE(row.length);
        const ChunkPlan plan = PlanChunkedCopy(row.length);
        EXPECT_EQ(plan.chunked, row.chunked);
        EXPECT_EQ(plan.blocks, row.blocks);
        EXPECT_EQ(plan.rest, row.rest);
        if (plan.chunked) {
            EXPECT_EQ(plan.blocks * kProgressBlockBytes + plan.rest, row.length);
        }
    }
}

// Rounding goes down: 3 of 100 gives 78 / 100 and lights nothing, 4 gives 104 / 100 and lights
// one, 99 still lights only 25. More done than the total is capped at 26 and 100 percent, and a
// total of 0 counts as complete instead of dividing by zero. The last row needs 64-bit arithmetic,
// since 4000000000 * 26 does not fit in 32 bits.
TEST(Progress, LightsFloorOfDoneTimesTwentySixOverTotal) {
    struct Row {
        std::int64_t done, total;
        int lit, percent;
    };
    const Row rows[] = {
        {0, 100, 0, 0},      {3, 100, 0, 3},
        {4, 100, 1, 4},      {50, 100, 13, 50},
        {99, 100, 25, 99},   {100, 100, 26, 100},
        {150, 100, 26, 100}, {0, 0, 26, 100},
        {1, 26, 1, 3},       {4000000000LL, 8000000000LL, 13, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.done << "/" << row.total);
        EXPECT_EQ(LitBlocks(row.done, row.total), row.lit);
        EXPECT_EQ(PercentDone(row.done, row.total), row.percent);
    }
}

} // namespace
} // namespace kv::fs
