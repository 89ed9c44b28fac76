/*
 * Runs whole batches in a scratch scene whose disk, message boxes and progress window are
 * scripted, and checks that a failing or refusing disk, or a cancel, loses no picture and leaves
 * no stray file. The table rows put one fault on the scene after its common setup and share one
 * set of checks. The tests after them cover free space during a save, names that differ only in
 * case, and names whose bytes are not UTF-8.
 */
#include "BatchRunScene.h"
#include "common/QStringPrinting.h"
#include "files/FileErrors.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/ErrorCodes.h"
#include "platform/image/ImageFile.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::batch;
using namespace kv::batch::test;
namespace style = kv::platform;

// A fault of the disk or the user, and what the user is shown; nothing may be lost.
struct FaultRow {
    const char* name;
    std::function<void(BatchScene&)> arrange;
    const char* message; // a part of the one box shown before "Done!" or instead of it
    bool runStarts;      // false: the run stops before its first entry
};

std::vector<FaultRow> FaultRows() {
    return {
        {"DiskFull", [](BatchScene& s) { s.io.freeBytes = 10; }, "Not enough space on Drive", true},
        {"DiskFullWhileWriting",
         [](BatchScene& s) {
             s.io.failWritesAfter = 1000;
             s.prompter.replies = {style::kReplyOk, style::kReplyCancel}; // the preview, the error
         },
         "Destination drive full.", true},
        {"ReadOnlyTarget",
         [](BatchScene& s) {
             // The lambda keeps a reference to the scene, which outlives the run. The probe given
             // as the last argument reports permission denied, so the refusal does not depend on
             // the rights of the account running the tests.
             s.context.destinationRefused = [&s](const QByteArray& dir) {
                 return kv::files::CheckDiskWritable(
                     dir,
                     QStringLiteral("Cannot write to Destination drive.\nMake sure the disk is not "
                                    "write-protected."),
                     s.prompter, s.sounds, [](const QByteArray&) {
                         return kv::files::DiskState{true,
                                                     kv::fs::FileError{kv::fs::kPermissionDenied}};
                     });
             };
         },
         "Cannot write to Destination drive.\nMake sure the disk is not write-protected.", false},
        {"ReadOnlyTargetFile", [](BatchScene& s) { s.io.createError = EROFS; },
         "Permission denied.", true},
        {"CancelAfterTheFirstChunk",
         [](BatchScene& s) { s.io.afterWrite = [&s](long long) { s.ui.cancel->store(true); }; }, "",
         true},
    };
}

// Its rows run under the suite name Faults/BatchFaults, which leaves plain BatchFaults free for
// the TESTs further down.
class BatchFaults : public ::testing::TestWithParam<FaultRow> {};

// Renames into a folder on another volume copy the data through the I/O seam.
TEST_P(BatchFaults, LeaveTheEntriesAndTheTargetAsTheyWere) {
    const FaultRow& row = GetParam();
    BatchScene s;
    s.io.otherDeviceFolder = s.out.string();
    // 200 by 200 pixels of 24 bits make 120,000 bytes, far beyond the 10 bytes that the DiskFull
    // row leaves free.
    s.entries = {s.Picture("a.bmp", 200, 200), s.Picture("b.bmp", 200, 200)};
    const std::string first = kv::test::ReadWholeFile(s.pics / "a.bmp");
    // A file already in the target shows both kinds of damage: the list of names changes if it is
    // removed, and also if half a copy is left beside it.
    s.dir.Write("out/keep.txt", "old");
    s.options.rename = true;
    s.options.useBasePattern = true;
    s.options.basePattern = "NEW";
    s.options.counter = true;
    s.options.counterInName = true;
    s.options.counterStart = "1";
    row.arrange(s);
    const BatchRunResult result = s.Run();

    EXPECT_EQ(result.done, 0);
    EXPECT_EQ(kv::test::ReadWholeFile(s.pics / "a.bmp"), first);
    EXPECT_TRUE(stdfs::exists(s.pics / "b.bmp"));
    EXPECT_EQ(BatchScene::Names(s.out), std::vector<std::string>{"keep.txt"});
    QStringList texts;
    for (const auto& shown : s.prompter.shown) {
        texts << shown.text;
    }
    if (row.message[0] != '\0') {
        EXPECT_TRUE(texts.join('|').contains(QString::fromUtf8(row.message)))
            << texts.join('|').toStdString();
    }
    // The list is searched for a whole text, not a part. A run that starts ends with Done! even
    // when no entry was processed; ReadOnlyTarget stops before that box.
    EXPECT_EQ(texts.contains("Done!"), row.runStarts) << texts.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Faults, BatchFaults, ::testing::ValuesIn(FaultRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchFaults, TooLittleSpaceStopsASaveBeforeThatEntry) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp")};
    s.options.saveAs = true;
    s.options.format = kBmp;
    s.io.freeBytes = 10;
    const BatchRunResult result = s.Run();
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(BatchScene::Names(s.out).empty());
    ASSERT_GE(s.prompter.shown.size(), 1u);
    // Save As without a rename has no preview, so the first box is already the one about space.
    EXPECT_EQ(s.prompter.shown[0].title, "Batch Processing...");
    // The low four bits hold the set of buttons; the icon bits are masked off.
    EXPECT_EQ(s.prompter.shown[0].style & 0x0F, style::kAbortRetryIgnore);
}

// The folding is simulated in the file I/O, so the real folder has to distinguish case: without
// folding, photo.jpg and PHOTO.JPG must both exist at the end.
TEST(BatchFaults, ATargetInAnotherCaseIsAConflictOnlyWhereTheVolumeFoldsCase) {
    for (const bool folds : {false, true}) {
        SCOPED_TRACE(folds ? "vfat" : "ext4");
        BatchScene s;
        s.io.caseInsensitiveNames = folds;
        s.entries = {s.Picture("photo.bmp")};
        s.dir.Write("out/PHOTO.JPG", "old");
        s.options.saveAs = true;
        s.options.format = kJpg;
        s.ui.replaceReplies = {kv::files::kNo};
        s.Run();
        EXPECT_EQ(s.ui.replaceAsked.size(), folds ? 1 : 0);
        EXPECT_EQ(kv::test::ReadWholeFile(s.out / "PHOTO.JPG"), "old");
        EXPECT_EQ(stdfs::exists(s.out / "photo.jpg"), !folds);
    }
}

// On a folding volume PHOTO.BMP seems to exist already, because it is the source itself. The
// extension pattern is needed since the base pattern alone would leave .bmp in lower case.
TEST(BatchFaults, ARenameThatOnlyChangesTheCaseIsMadeWithoutAQuestion) {
    BatchScene s;
    s.io.caseInsensitiveNames = true;
    s.options.targetDir = Bytes(s.pics) + '/';
    s.entries = {s.Picture("photo.bmp")};
    s.options.rename = true;
    s.options.useBasePattern = true;
    s.options.basePattern = "PHOTO";
    s.options.extensionMode = kExtensionPattern;
    s.options.extensionPattern = "BMP";
    EXPECT_EQ(s.Run().done, 1);
    EXPECT_TRUE(s.ui.replaceAsked.isEmpty());
    EXPECT_EQ(BatchScene::Names(s.pics), std::vector<std::string>{"PHOTO.BMP"});
}

TEST(BatchFaults, ANameThatIsNotUtf8IsRenamedSavedAndShownEscaped) {
    BatchScene s;
    s.options.longNames = true;
    // The byte E9 alone is no valid UTF-8. File names keep it as it is, and texts for the user
    // show it as octal 351 (3*64 + 5*8 + 1 = 233 = E9).
    s.entries = {s.Picture("caf\xe9 one.bmp"), s.Picture("caf\xe9 two.bmp")};
    s.options.saveAs = true;
    s.options.format = kGif;
    s.options.rename = true;
    s.options.useBasePattern = true;
    s.options.basePattern = "*";
    s.options.counter = true;
    s.options.counterInName = true;
    s.options.counterStart = "1";
    EXPECT_EQ(s.Run().done, 2);
    EXPECT_EQ(BatchScene::Names(s.out),
              (std::vector<std::string>{"caf\xe9 one1.gif", "caf\xe9 two2.gif"}));
    EXPECT_TRUE(kv::image::ImageFile::Load((s.out / "caf\xe9 one1.gif").string()).Ok());
    EXPECT_TRUE(s.prompter.shown[0].text.contains("Starting with: caf\\351 one1.gif"))
        << s.prompter.shown[0].text.toStdString();
    EXPECT_TRUE(s.ui.files[0].contains("caf\\351 one.bmp")) << s.ui.files[0].toStdString();
}

} // namespace
