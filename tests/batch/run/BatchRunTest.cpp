/*
 * Takes RunBatch through whole runs on real files: preview, renaming or saving, log, closing box,
 * and the undo journal of renames. The tests build a BatchScene, put in pictures and options, run,
 * and check the counts returned, the files left in the folders and the boxes shown. Undo works
 * from the journal that a run leaves in the home folder, so it needs a finished rename with that
 * home.
 */
#include "BatchRunScene.h"
#include "batch/run/RenameJournal.h"
#include "common/QStringPrinting.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/image/ImageFile.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::batch;
using namespace kv::batch::test;
namespace style = kv::platform;

// Asks for the base followed by a counter in steps of 1. A test may change single options
// afterwards, but before Run.
void RenameWithCounter(BatchScene& s, const char* base, const char* start) {
    s.options.rename = true;
    s.options.useBasePattern = true;
    s.options.basePattern = base;
    s.options.counter = true;
    s.options.counterInName = true;
    s.options.counterStart = start;
    s.options.counterStep = "1";
}

TEST(BatchRun, ARenameAsksThePreviewRenamesAndSaysDone) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp"), s.Picture("c.bmp")};
    RenameWithCounter(s, "TRIP", "1");
    const BatchRunResult result = s.Run();

    EXPECT_FALSE(result.abandoned);
    EXPECT_EQ(result.done, 3);
    EXPECT_EQ(BatchScene::Names(s.out),
              (std::vector<std::string>{"TRIP1.bmp", "TRIP2.bmp", "TRIP3.bmp"}));
    EXPECT_TRUE(BatchScene::Names(s.pics).empty());
    ASSERT_EQ(s.prompter.shown.size(), 2u);
    EXPECT_EQ(s.prompter.shown[0].title, "Confirm Batch Counter Settings");
    EXPECT_EQ(s.prompter.shown[0].text, "3 files shall be Renamed\nStarting with: TRIP1.bmp\n"
                                        "Ending with:  TRIP3.bmp\nOK to continue?");
    EXPECT_EQ(s.prompter.shown[0].style, style::kOkCancel + style::kQuestion);
    EXPECT_EQ(s.prompter.shown[1].text, "Done!");
    EXPECT_EQ(s.prompter.shown[1].title, "Batch Complete");
    EXPECT_EQ(s.ui.progressCaption, "Batch Rename...");
    EXPECT_EQ(s.ui.progressLabel, "Processing File:");
    EXPECT_EQ(s.ui.blocks.back(), 26);
    EXPECT_EQ(s.ui.hidden, 1);
    // A run without errors leaves the five header lines alone.
    const std::string log = s.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5) << log;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(log.rfind("Kestrelvista 95 Batch Rename/Save As Error Log\r\n", 0), 0u);
}

TEST(BatchRun, CancelInThePreviewWritesNothing) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp")};
    RenameWithCounter(s, "TRIP", "1");
    s.prompter.replies = {style::kReplyCancel};
    const BatchRunResult result = s.Run();
    EXPECT_TRUE(result.abandoned);
    EXPECT_EQ(BatchScene::Names(s.pics), std::vector<std::string>{"a.bmp"});
    // No log either: it is not begun before the preview has been accepted.
    EXPECT_FALSE(stdfs::exists(s.home / "BATCHLOG.TXT"));
    EXPECT_EQ(s.ui.progressCaption, "");
}

TEST(BatchRun, ARefusedPlanIsShownWithItsTitleAndWritesNothing) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp")};
    RenameWithCounter(s, "TRIP", "0001");
    // The four digits of 0001 now have to go into a three-letter extension, which the plan
    // refuses. There is one box only, as the refusal takes the place of the preview.
    s.options.counterInName = false;
    const BatchRunResult result = s.Run();
    EXPECT_TRUE(result.abandoned);
    EXPECT_TRUE(result.refused);
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].text,
              "Invalid entry!  Final Value is too large for an Extension.");
    EXPECT_EQ(s.prompter.shown[0].title, "Batch Rename/Save As Error");
    EXPECT_EQ(s.sounds.asked, std::vector<int>{kv::files::kStopSound});
    EXPECT_EQ(BatchScene::Names(s.pics), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

TEST(BatchRun, SaveAsTiffGroup4WritesBlackAndWhitePagesUnderTheNewNames) {
    BatchScene s;
    // The middle picture has its own size and depth: the width 40 proves that SCAN10 was made from
    // b.bmp, and its 8 bits must come down to 1, as Group 4 codes only black and white.
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp", 40, 30, 8), s.Picture("c.bmp")};
    RenameWithCounter(s, "SCAN", "0F");
    s.options.hexadecimal = true;
    s.options.saveAs = true;
    s.options.format = kTif;
    s.options.tiffCompress = true;
    s.options.tiffCompression = kGroup4;
    const BatchRunResult result = s.Run();

    EXPECT_EQ(result.done, 3);
    EXPECT_EQ(BatchScene::Names(s.out),
              (std::vector<std::string>{"SCAN0F.tif", "SCAN10.tif", "SCAN11.tif"}));
    EXPECT_EQ(BatchScene::Names(s.pics).size(), 3u); // the sources stay
    const auto page = kv::image::ImageFile::Load((s.out / "SCAN10.tif").string());
    ASSERT_TRUE(page.Ok()) << page.error.text;
    EXPECT_EQ(page.image.facts.width, 40);
    EXPECT_EQ(page.image.facts.bitsPerPixel, 1);
    EXPECT_EQ(s.ui.progressCaption, "Batch Rename/Save As...");
    EXPECT_TRUE(s.prompter.shown[0].text.startsWith("3 files shall be Renamed and Saved As: TIF"));
}

TEST(BatchRun, AppendedPagesGoIntoOneTiffInListOrder) {
    BatchScene s;
    // The widths 10, 20 and 30 mark the pages, so page * 10 checks their order in the file. The
    // scene has two workers, and the pages must still follow the list.
    s.entries = {s.Picture("a.bmp", 10, 10), s.Picture("b.bmp", 20, 10),
                 s.Picture("c.bmp", 30, 10)};
    s.options.rename = true;
    s.options.useBasePattern = true;
    s.options.basePattern = "ALBUM";
    s.options.saveAs = true;
    s.options.format = kTif;
    s.options.tiffAppend = true;
    EXPECT_EQ(s.Run().done, 3);
    EXPECT_EQ(BatchScene::Names(s.out), std::vector<std::string>{"ALBUM.tif"});
    for (int page = 1; page <= 3; ++page) {
        kv::image::LoadRequest request;
        request.page = page;
        const auto loaded = kv::image::ImageFile::Load((s.out / "ALBUM.tif").string(), request);
        ASSERT_TRUE(loaded.Ok()) << page;
        EXPECT_EQ(loaded.image.facts.width, page * 10);
        EXPECT_EQ(loaded.image.facts.pages, 3);
    }
}

TEST(BatchRun, AVanishedOrBrokenEntryIsLoggedAndTheRunGoesOn) {
    BatchScene s;
    const QByteArray gone = s.Picture("gone.bmp");
    s.entries = {s.Picture("a.bmp"), gone, Bytes(s.dir.Write("pics/broken.bmp", "BM not really")),
                 s.Picture("d.bmp")};
    stdfs::remove(gone.toStdString());
    s.options.saveAs = true;
    s.options.format = kJpg;
    s.prompter.replies = {style::kReplyOk, style::kReplyYes};
    bool opened = false;
    // Called with the log's path once the question about viewing it is answered with yes.
    s.context.openLog = [&](const QByteArray& path) {
        opened = path == Bytes(s.home / "BATCHLOG.TXT");
    };
    const BatchRunResult result = s.Run();
    EXPECT_EQ(result.done, 2);
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(BatchScene::Names(s.out), (std::vector<std::string>{"a.jpg", "d.jpg"}));
    ASSERT_EQ(s.prompter.shown.size(), 2u);
    EXPECT_EQ(s.prompter.shown[1].text,
              "There were  2 errors.\nWould you like to view the Error Log?");
    EXPECT_EQ(s.prompter.shown[1].title, "Batch Rename/Save As...");
    EXPECT_TRUE(opened);
    const std::string log = s.Log();
    // Items are counted from 0, so gone.bmp, second in the list, is item 1. The log gives the new
    // name with the extension jpg, not the name of the source.
    EXPECT_NE(log.find("    1       gone.jpg  53  File not found\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("    2     broken.jpg  3  ImageMan "), std::string::npos) << log;
    EXPECT_NE(log.find("ImageMan "), std::string::npos) << log;
}

TEST(BatchRun, AnExistingTargetIsAskedAboutAndNoKeepsIt) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp")};
    s.dir.Write("out/a.jpg", "keep me");
    s.dir.Write("out/b.jpg", "replace me");
    s.options.saveAs = true;
    s.options.format = kJpg;
    // Used up in order: no for a.jpg and yes for b.jpg, so the questions must come in the order of
    // the entries.
    s.ui.replaceReplies = {kv::files::kNo, kv::files::kYes};
    const BatchRunResult result = s.Run();
    EXPECT_EQ(s.ui.replaceAsked.size(), 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.done, 1);
    EXPECT_EQ(kv::test::ReadWholeFile(s.out / "a.jpg"), "keep me");
    // The old content was plain text, so a file that loads proves the replacement.
    EXPECT_TRUE(kv::image::ImageFile::Load((s.out / "b.jpg").string()).Ok());
    EXPECT_EQ(BatchScene::Names(s.out), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST(BatchRun, CancelInTheMiddleLeavesNoPartialFile) {
    BatchScene s;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) {
        s.entries.push_back(s.Picture(name, 64, 64));
    }
    s.options.saveAs = true;
    s.options.format = kPcx;
    s.ui.onShowFiles = [&](int shown) {
        // The flag is raised when the third file is shown, by which time ShowProgress has handed
        // it over.
        if (shown == 3) {
            s.ui.cancel->store(true);
        }
    };
    const BatchRunResult result = s.Run();
    EXPECT_TRUE(result.cancelled);
    // The first two may be finished by then; the third must not count as done.
    EXPECT_LE(result.done, 2);
    // Every file there is whole: no temporary, and each one reads.
    for (const std::string& name : BatchScene::Names(s.out)) {
        EXPECT_EQ(name.find(".kv"), std::string::npos) << name;
        EXPECT_TRUE(kv::image::ImageFile::Load((s.out / name).string()).Ok()) << name;
    }
    // The fourth entry comes after the cancel and must not have been written.
    EXPECT_FALSE(stdfs::exists(s.out / "d.pcx"));
    EXPECT_EQ(s.Titles().back(), "Batch Complete");
}

TEST(BatchRun, UndoPutsTheNamesBackAndReportsTheRest) {
    BatchScene s;
    // The target is the pictures' own folder, so old and new names meet in one place.
    s.options.targetDir = Bytes(s.pics) + '/';
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp"), s.Picture("c.bmp")};
    RenameWithCounter(s, "X", "1");
    ASSERT_EQ(s.Run().done, 3);
    const QByteArray journal = Bytes(s.home / "BATCHUNDO.TXT");
    ASSERT_TRUE(stdfs::exists(journal.toStdString()));
    // One new file is gone, one old name is taken again.
    stdfs::remove(s.pics / "X2.bmp");
    s.dir.Write("pics/c.bmp", "a new c");

    // The journal is undone from the last rename to the first: X3 cannot become c.bmp again, X2 is
    // gone, and X1 goes back to a.bmp. The problems are listed in that order too.
    UndoReport report = UndoLastRenames(journal, s.io);
    EXPECT_EQ(report.restored, 1);
    ASSERT_EQ(report.problems.size(), 2);
    EXPECT_TRUE(report.problems[0].contains("c.bmp: the old name is taken"))
        << report.problems[0].toStdString();
    EXPECT_TRUE(report.problems[1].contains("b.bmp: the file is no longer at"))
        << report.problems[1].toStdString();
    // X3.bmp keeps its new name because c.bmp is now another file, which must not be overwritten.
    EXPECT_EQ(BatchScene::Names(s.pics), (std::vector<std::string>{"X3.bmp", "a.bmp", "c.bmp"}));
    EXPECT_TRUE(stdfs::exists(journal.toStdString())); // kept while names are missing

    stdfs::remove(s.pics / "c.bmp");
    // Only what is still missing is tried again: c.bmp goes back now, and a.bmp is neither counted
    // nor reported a second time.
    report = UndoLastRenames(journal, s.io);
    // b.bmp's file is still gone: the journal stays until everything went back.
    EXPECT_EQ(report.restored, 1);
    EXPECT_EQ(report.problems.size(), 1);
    EXPECT_EQ(BatchScene::Names(s.pics), (std::vector<std::string>{"a.bmp", "c.bmp"}));
}

TEST(BatchRun, UndoAfterAWholeRunRemovesTheJournal) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp"), s.Picture("b.bmp")};
    RenameWithCounter(s, "Y", "1");
    ASSERT_EQ(s.Run().done, 2);
    const QByteArray journal = Bytes(s.home / "BATCHUNDO.TXT");
    // The new names lie in the out folder here, so the undo has to move the files back across
    // folders.
    const UndoReport report = UndoLastRenames(journal, s.io);
    EXPECT_TRUE(report.AllBack());
    EXPECT_EQ(report.restored, 2);
    EXPECT_EQ(BatchScene::Names(s.pics), (std::vector<std::string>{"a.bmp", "b.bmp"}));
    EXPECT_FALSE(stdfs::exists(journal.toStdString()));
    // Without a journal there is nothing to undo, and that does not count as all back.
    EXPECT_FALSE(UndoLastRenames(journal, s.io).AllBack());
}

TEST(BatchRun, ASecondRunOnTheSameHomeIsRefused) {
    BatchScene s;
    s.entries = {s.Picture("a.bmp")};
    s.options.saveAs = true;
    bool inner = false;
    // Starts the second run from inside the first, while that one is still under way. The inner
    // scene has its own folders and shares only the home, so the shared home alone must cause the
    // refusal.
    s.context.beforeEntries = [&] {
        BatchScene other;
        other.context.home = s.context.home;
        other.entries = {other.Picture("z.bmp")};
        other.options.saveAs = true;
        const BatchRunResult second = other.Run();
        inner = second.refused && other.prompter.shown.size() == 1 &&
                other.prompter.shown[0].text.contains("Another batch run");
    };
    EXPECT_EQ(s.Run().done, 1);
    EXPECT_TRUE(inner);
}

} // namespace
