/*
 * Pins down the batch file format, from raw text to the pictures its entries lead to. Tables of
 * cases drive the parser, the check of the settings lines, the save to disk and the search for
 * entries. Written text is parsed again and compared as a BatchFile, so reader and writer have to
 * agree with each other as well as with literal bytes. The disk tests work in a TestDir of their
 * own, and the save faults swap in a FaultyBatchIo to see what a failed save leaves behind.
 */
#include "platform/formats/kvb/BatchFile.h"

#include "platform/formats/FaultyBatchIo.h"
#include "platform/formats/kvb/BatchFileIo.h"
#include "platform/formats/kvb/EntryLookup.h"
#include "support/TestDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace kv::formats::kvb;
using kv::formats::kvb::test::FaultyBatchIo;

namespace {

// Forty-two digits, the length BatchSettingsUsable asks for. kHead is built from this string
// during static initialization, so it has to stay defined above kHead.
const std::string kOptions = "111011000000000401010101000000000000010000";
const std::string kVolumes = "500500500150";

// ---- Reading: which texts are batch files, and what they hold.

struct ReadCase {
    const char* name;
    std::string text;
    BatchRejection rejection;
    // Expected in file order; a rejected text has to give an empty list, even when entry lines
    // follow its wrong header.
    std::vector<std::string> entries;
};

class BatchTextReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BatchTextReading, GivesTheEntriesOrRejectsTheWholeFile) {
    const ReadCase& c = GetParam();
    const ParsedBatch parsed = ParseBatchText(c.text);
    EXPECT_EQ(parsed.rejection, c.rejection);
    EXPECT_EQ(parsed.file.entries, c.entries);
    if (parsed.ok()) {
        EXPECT_EQ(parsed.file.options, kOptions);
        EXPECT_EQ(parsed.file.volumes, kVolumes);
    }
}

// Has no line break at its end, so that each case adds its own.
const std::string kHead = "D95095 Kestrelvista 95 Batch File\r\n" + kOptions + "\r\n" + kVolumes;

// A text needs at least four lines: mark, options, volumes and one entry. An empty text counts as
// TooFewLines rather than WrongHeader, though it lacks the mark too. In EmptyEntryLine the blank
// line stays as an entry, which keeps the positions of those after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchTextReading,
    ::testing::Values(
        // What an empty list saves: three lines, which do not load.
        ReadCase{"EmptyListFile", kHead + "\r\n", BatchRejection::TooFewLines, {}},
        ReadCase{"ThreeLinesWithoutEnd", kHead, BatchRejection::TooFewLines, {}},
        ReadCase{"Nothing", "", BatchRejection::TooFewLines, {}},
        ReadCase{"OneEntry", kHead + "\r\n/pics/a.bmp\r\n", BatchRejection::None, {"/pics/a.bmp"}},
        ReadCase{"MarkWithAnyTail",
                 "D95095 written by hand\r\n" + kOptions + "\r\n" + kVolumes + "\r\n/a\r\n",
                 BatchRejection::None,
                 {"/a"}},
        ReadCase{"MarkAlone",
                 "D95095\n" + kOptions + "\n" + kVolumes + "\n/a\n",
                 BatchRejection::None,
                 {"/a"}},
        ReadCase{"WrongMark",
                 "D95096 Kestrelvista 95 Batch File\r\n" + kOptions + "\r\n" + kVolumes +
                     "\r\n/a\r\n",
                 BatchRejection::WrongHeader,
                 {}},
        ReadCase{"MarkInLowerCase",
                 "d95095\r\n" + kOptions + "\r\n" + kVolumes + "\r\n/a\r\n",
                 BatchRejection::WrongHeader,
                 {}},
        ReadCase{"EmptyEntryLine",
                 kHead + "\r\n/a\r\n\r\n/b\r\n",
                 BatchRejection::None,
                 {"/a", "", "/b"}},
        ReadCase{"LineFeedsOnly",
                 "D95095 Kestrelvista 95 Batch File\n" + kOptions + "\n" + kVolumes + "\n/a\n/b\n",
                 BatchRejection::None,
                 {"/a", "/b"}},
        ReadCase{"LastLineWithoutEnd", kHead + "\r\n/a\r\n/b", BatchRejection::None, {"/a", "/b"}},
        ReadCase{"MixedLineEnds", kHead + "\n/a\r\n/b\n", BatchRejection::None, {"/a", "/b"}},
        ReadCase{"CaseKept",
                 kHead + "\r\nC:\\PICS\\Mixed.BMP\r\n/Home/Pics/x.Bmp\r\n",
                 BatchRejection::None,
                 {"C:\\PICS\\Mixed.BMP", "/Home/Pics/x.Bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Writing: CR LF, entries as stored, and what the reader makes of it again.

TEST(BatchTextWriting, EndsEveryLineWithCrLfAndKeepsTheEntriesAsStored) {
    // A lone 0xE9 byte is not valid UTF-8, so this entry shows that names pass through as raw
    // bytes, without conversion.
    BatchFile file{kOptions, kVolumes, {"/Pics/A.bmp", "/pics/b\xe9.bmp"}};
    EXPECT_EQ(FormatBatchText(file), "D95095 Kestrelvista 95 Batch File\r\n" + kOptions + "\r\n" +
                                         kVolumes + "\r\n/Pics/A.bmp\r\n/pics/b\xe9.bmp\r\n");
    const ParsedBatch again = ParseBatchText(FormatBatchText(file));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.file, file);
}

TEST(BatchTextWriting, AnEmptyListIsTheThreeLineFileThatDoesNotLoad) {
    const std::string text = FormatBatchText({kOptions, kVolumes, {}});
    // The CR LF after the volumes must not open a fourth, empty line; otherwise an empty list
    // would come back as a list with one empty entry.
    EXPECT_EQ(SplitBatchLines(text).size(), 3u);
    EXPECT_EQ(ParseBatchText(text).rejection, BatchRejection::TooFewLines);
}

// ---- The settings lines are offered only in the shape the store writes.

struct SettingsCase {
    const char* name;
    std::string options;
    std::string volumes;
    bool usable;
};

class BatchSettingsLines : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(BatchSettingsLines, AreOfferedOnlyAsFortyTwoAndTwelveDigits) {
    const SettingsCase& c = GetParam();
    EXPECT_EQ(BatchSettingsUsable({c.options, c.volumes, {"/a"}}), c.usable);
}

// OptionsNotDigits has the full 42 characters and VolumesWithSpace the full 12, so these two fail
// for a single character and not for their length. The short and long rows miss the length by one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchSettingsLines,
    ::testing::Values(SettingsCase{"AsWritten", kOptions, kVolumes, true},
                      SettingsCase{"OptionsShort", kOptions.substr(1), kVolumes, false},
                      SettingsCase{"OptionsLong", kOptions + "0", kVolumes, false},
                      SettingsCase{"VolumesShort", kOptions, "50050050015", false},
                      SettingsCase{"VolumesLong", kOptions, "5005005001500", false},
                      SettingsCase{"OptionsNotDigits", "11101100000000040101010100000000000001000x",
                                   kVolumes, false},
                      SettingsCase{"VolumesWithSpace", kOptions, "500500500 50", false},
                      SettingsCase{"BothEmpty", "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The file on disk: read back, written whole or not at all.

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of directory_iterator is unspecified; sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BatchFileOnDisk, IsReadBackAsWritten) {
    kv::test::TestDir dir;
    const std::string path = (dir.path() / "Mine.KVB").string();
    // With the empty entry last, the text ends in two line breaks, and the reader has to keep the
    // final blank line as an entry.
    const BatchFile file{kOptions, kVolumes, {"/x/One.bmp", ""}};
    ASSERT_EQ(WriteBatchBytes(path, FormatBatchText(file)), 0);
    const BatchRead read = ReadBatchBytes(path);
    ASSERT_EQ(read.error, 0);
    EXPECT_EQ(ParseBatchText(read.text).file, file);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"Mine.KVB"});
}

// The error is an errno value; a folder has to be reported as such and not read as an empty text.
TEST(BatchFileOnDisk, ThatCannotBeReadTellsWhy) {
    kv::test::TestDir dir;
    EXPECT_EQ(ReadBatchBytes((dir.path() / "none.kvb").string()).error, ENOENT);
    EXPECT_EQ(ReadBatchBytes(dir.path().string()).error, EISDIR);
}

struct SaveFault {
    const char* name;
    // A plain function pointer, so the lambdas in the table must stay without captures.
    void (*arm)(FaultyBatchIo&);
    int error;
};

class BatchSaveFaults : public ::testing::TestWithParam<SaveFault> {};

TEST_P(BatchSaveFaults, LeaveTheOldFileWholeAndNoTemporaryFile) {
    const SaveFault& fault = GetParam();
    kv::test::TestDir dir;
    const std::string old = FormatBatchText({kOptions, kVolumes, {"/old/entry.bmp"}});
    dir.Write("list.kvb", old);
    FaultyBatchIo io;
    fault.arm(io);
    // Each line takes 47 characters and CR LF, so the new text has 98,000 bytes of entries, far
    // beyond the 4096 of DiskFullAfterTheFirstPart.
    std::vector<std::string> many(2000, "/a/long/enough/entry/to/need/several/writes.bmp");
    const int error = WriteBatchBytes((dir.path() / "list.kvb").string(),
                                      FormatBatchText({kOptions, kVolumes, many}), io);
    EXPECT_EQ(error, fault.error);
    // The old bytes have to survive a failure in creating, writing or renaming, so the target may
    // change at the final rename and no sooner.
    EXPECT_EQ(dir.Read("list.kvb"), old);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"list.kvb"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchSaveFaults,
    ::testing::Values(
        SaveFault{"DiskFullAtOnce", [](FaultyBatchIo& io) { io.failWritesAfter = 0; }, ENOSPC},
        SaveFault{"DiskFullAfterTheFirstPart", [](FaultyBatchIo& io) { io.failWritesAfter = 4096; },
                  ENOSPC},
        SaveFault{"ReadOnlyTarget", [](FaultyBatchIo& io) { io.createError = EROFS; }, EROFS},
        SaveFault{"NoPermission", [](FaultyBatchIo& io) { io.createError = EACCES; }, EACCES},
        SaveFault{"RenameRefused", [](FaultyBatchIo& io) { io.renameError = EXDEV; }, EXDEV}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Entries written by the Windows program are found.

struct LookupCase {
    const char* name;
    std::string entry; // "@" stands for the test's folder
    const char* found; // relative to the test's folder; null: a missing entry
};

class BatchEntryLookup : public ::testing::TestWithParam<LookupCase> {
protected:
    // gtest builds a new fixture for each case, so each gets its own copy of this tree. The folder
    // "other" lies beside "lists", outside the batch file's folder.
    void SetUp() override {
        dir.MakeDir("lists/pics/Deep");
        dir.Write("lists/pics/a.bmp", "a");
        dir.Write("lists/pics/Deep/Mixed.Bmp", "m");
        dir.Write("lists/b.bmp", "b");
        dir.Write("other/c.bmp", "c");
    }
    kv::test::TestDir dir;
};

TEST_P(BatchEntryLookup, FollowsTheFolderOfTheBatchFileAndIgnoresCase) {
    const LookupCase& c = GetParam();
    const std::string root = dir.path().string();
    std::string entry = c.entry;
    // Replaces the first "@" and does not search the inserted root again, so a root that holds "@"
    // itself is not expanded twice.
    if (const auto at = entry.find('@'); at != std::string::npos) {
        entry.replace(at, 1, root);
    }
    const auto found = FindBatchEntry(entry, root + "/lists");
    if (c.found) {
        ASSERT_TRUE(found.has_value()) << entry;
        // The path has to carry the case found on disk: "@/OTHER/C.BMP" gives "other/c.bmp" below
        // the root.
        EXPECT_EQ(*found, root + "/" + c.found);
    } else {
        EXPECT_FALSE(found.has_value()) << *found;
        // A missing entry resolves to its own text, so the name from the batch file is still there
        // to show.
        EXPECT_EQ(ResolveBatchEntry(entry, root + "/lists"), entry);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchEntryLookup,
    ::testing::Values(
        LookupCase{"AsWritten", "@/other/c.bmp", "other/c.bmp"},
        LookupCase{"AbsoluteInAnotherCase", "@/OTHER/C.BMP", "other/c.bmp"},
        LookupCase{"DriveLetterUnderTheBatchFolder", "C:\\PICS\\A.BMP", "lists/pics/a.bmp"},
        LookupCase{"DriveLetterDeeper", "D:\\PICS\\DEEP\\MIXED.BMP", "lists/pics/Deep/Mixed.Bmp"},
        LookupCase{"DriveLetterByFileNameAlone", "C:\\WINDOWS\\B.BMP", "lists/b.bmp"},
        LookupCase{"RootedWindowsEntry", "\\PICS\\A.BMP", "lists/pics/a.bmp"},
        LookupCase{"Relative", "pics/A.bmp", "lists/pics/a.bmp"},
        LookupCase{"RelativeWithBackslashes", "PICS\\DEEP\\mixed.bmp", "lists/pics/Deep/Mixed.Bmp"},
        LookupCase{"Missing", "C:\\PICS\\NONE.BMP", nullptr},
        LookupCase{"MissingAbsolute", "@/other/none.bmp", nullptr},
        LookupCase{"Empty", "", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
