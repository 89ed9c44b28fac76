/*
 * Checks a profile object that stays tied to a path and reflects the file's present content at
 * each Current(). Update() hands the parsed profile to a callback and then writes all its edits
 * together. An unreadable file blocks the update before the callback runs, and a failed write
 * leaves both the file and later reads as they were.
 */
#include "platform/profile/ProfileOnDisk.h"

#include "support/TestDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kv::profile;

TEST(ProfileOnDisk, FollowsTheFileWhenItChangesOnDisk) {
    kv::test::TestDir dir;
    const auto file = dir.Write("VI95.INI", "[MAIN]\nlp=/first\n");
    ProfileOnDisk disk(file);
    EXPECT_EQ(disk.Current().Value("MAIN", "lp"), "/first");
    // Rewritten in place, and replaced by another file.
    dir.Write("VI95.INI", "[MAIN]\nlp=/second/one\n");
    EXPECT_EQ(disk.Current().Value("MAIN", "lp"), "/second/one");
    ASSERT_TRUE(ReplaceFileAtomically(file, "[MAIN]\nlp=/third\n"));
    EXPECT_EQ(disk.Current().Value("MAIN", "lp"), "/third");
    std::filesystem::remove(file);
    EXPECT_FALSE(disk.Current().Value("MAIN", "lp").has_value());
    // A removed file counts as an empty profile, not as a read error.
    EXPECT_FALSE(disk.ReadError().has_value());
}

TEST(ProfileOnDisk, UpdateWritesEveryEditAtOnceAndKeepsReading) {
    kv::test::TestDir dir;
    const auto file = dir.Write("VI95.INI", "[MAIN]\nlp=/a\n");
    ProfileOnDisk disk(file);
    const auto failure = disk.Update([](ProfileFile& profile) {
        profile.SetValue("MAIN", "lp", "/b");
        profile.SetValue("BATCH", "Start", "3");
    });
    EXPECT_FALSE(failure.has_value());
    // Both edits arrive in one write, and the new section gets a blank line before it.
    EXPECT_EQ(dir.Read("VI95.INI"), "[MAIN]\nlp=/b\n\n[BATCH]\nStart=3\n");
    EXPECT_EQ(disk.Current().Value("BATCH", "Start"), "3");
}

TEST(ProfileOnDisk, AFileThatCannotBeReadIsNeverReplaced) {
    kv::test::TestDir dir;
    // A directory in the file's place cannot be read, whoever runs the test.
    const auto file = dir.MakeDir("VI95.INI");
    dir.Write("VI95.INI/inside", "keep");
    ProfileOnDisk disk(file);
    EXPECT_TRUE(disk.Current().Sections().empty());
    ASSERT_TRUE(disk.ReadError().has_value());
    EXPECT_EQ(*disk.ReadError(), "Is a directory");
    bool edited = false;
    const auto failure = disk.Update([&](ProfileFile&) { edited = true; });
    EXPECT_EQ(failure, "Is a directory");
    EXPECT_FALSE(edited);
    EXPECT_EQ(dir.Read("VI95.INI/inside"), "keep");
}

TEST(ProfileOnDisk, AFailedUpdateLeavesFileAndReadsAsBefore) {
    kv::test::TestDir dir;
    const auto file = dir.Write("VI95.INI", "[MAIN]\nlp=/a\n");
    ProfileOnDisk disk(file);
    ASSERT_EQ(disk.Current().Value("MAIN", "lp"), "/a");
    // A file size limit makes the write fail, as a full disk would.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // The old file has 13 bytes; the edited one needs 23, which is over the limit.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const auto failure =
        disk.Update([](ProfileFile& profile) { profile.SetValue("MAIN", "lp", "/a/long/path"); });
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(failure, "File too large");
    EXPECT_EQ(dir.Read("VI95.INI"), "[MAIN]\nlp=/a\n");
    // The edit made in memory is dropped with the failed write, so reads keep matching the disk.
    EXPECT_EQ(disk.Current().Value("MAIN", "lp"), "/a");
}
