/*
 * Checks deleting selected files and deleting a whole folder tree, on real files in a temporary
 * folder. ScriptedCommand supplies the context, feeds its queued answers to the questions and
 * records what was asked, shown and sounded, and each test then compares that record with what is
 * left on disk. RecordedProgress and MendingPrompter replace single services where a test has to
 * cancel midway or repair the disk during an error box. Two tables cover the confirmation switch
 * and the folders that must be refused.
 */
#include "files/delete/DeleteFiles.h"

#include "DeleteTestSupport.h"
#include "files/delete/DeleteDialogs.h"
#include "platform/desktop/MessageStyle.h"

#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kv::files {
namespace {

using test::Bytes;
using test::ExpectInsideTemporaryFolder;
using test::ScriptedCommand;
namespace stdfs = std::filesystem;

TEST(DeleteSelectedFiles, AsksForEachFileAndDeletesOnlyWhatWasConfirmed) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a.txt", "a");
    const auto b = dir.Write("b.txt", "b");
    const auto c = dir.Write("c.txt", "c");
    ScriptedCommand run;
    // Answers are taken in order, one per question: a is deleted, b is skipped and c is deleted. A
    // skip must not end the run.
    run.answers = {kReplyYesOk, kReplyNoSkip, kReplyYesOk};
    const DeleteOutcome outcome =
        DeleteSelectedFiles(run.Context(), {Bytes(a), Bytes(b), Bytes(c)});
    EXPECT_TRUE(outcome.changed);
    EXPECT_FALSE(stdfs::exists(a));
    EXPECT_EQ(dir.Read("b.txt"), "b");
    EXPECT_FALSE(stdfs::exists(c));
    ASSERT_EQ(run.asked.size(), 3u);
    EXPECT_EQ(run.asked[0].caption, "Confirm File Delete");
    EXPECT_EQ(run.asked[0].label, "Delete File: ");
    EXPECT_EQ(run.asked[1].path, Bytes(b));
    // A question about a selected file offers No. The folder delete further down asks with No
    // disabled.
    EXPECT_TRUE(run.asked[0].noEnabled);
    EXPECT_TRUE(run.prompter.shown.empty());
}

// One case of the confirmation table: the switch, the queued answers, and how many questions and
// deletions must follow.
struct SwitchRow {
    const char* name;
    int confirmDelete;
    std::deque<int> answers;
    std::size_t questions;
    int deleted; // of three files
};

// Gives each case a readable name in the test output. GoogleTest wants these names unique and made
// of letters and digits, which is why the rows use no spaces.
std::string SwitchName(const testing::TestParamInfo<SwitchRow>& info) {
    return info.param.name;
}

class DeleteConfirmations : public testing::TestWithParam<SwitchRow> {};

TEST_P(DeleteConfirmations, FollowTheSwitchAndTheAnswers) {
    const SwitchRow& row = GetParam();
    kv::test::TestDir dir;
    QList<QByteArray> names;
    for (const char* name : {"1", "2", "3"}) {
        names << Bytes(dir.Write(name, name));
    }
    ScriptedCommand run;
    run.answers = row.answers;
    FileCommandContext context = run.Context();
    // The switch is changed on a copy of the context, which still reaches the same scripted
    // answers and records.
    context.confirmDelete = row.confirmDelete;
    DeleteSelectedFiles(context, names);
    EXPECT_EQ(run.asked.size(), row.questions);
    int deleted = 0;
    for (const auto& name : names) {
        // Counts by looking at the disk, not by trusting the command's own result.
        deleted += stdfs::exists(name.toStdString()) ? 0 : 1;
    }
    EXPECT_EQ(deleted, row.deleted);
}

// In NoThenYesToAll the first file is kept and the second answer covers files two and three, which
// makes 2 questions and 2 deletions. In CancelEndsAtOnce the first file is deleted and the second
// question is cancelled, so 2 questions but 1 deletion.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteConfirmations,
    testing::Values(SwitchRow{"YesToAllAsksNoMore", 1, {kReplyYesToAll}, 1, 3},
                    SwitchRow{"NoThenYesToAll", 1, {kReplyNoSkip, kReplyYesToAll}, 2, 2},
                    SwitchRow{"CancelEndsAtOnce", 1, {kReplyYesOk, kReplyCancelled}, 2, 1},
                    SwitchRow{"SwitchOffAsksNothing", 0, {}, 0, 3}),
    SwitchName);

// The progress window as a delete drives it; Cancel can be pressed after a given file.
struct RecordedProgress final : ProgressUi {
    // Joins the three values into one string for easy comparison and keeps the flag's address,
    // which ShowBlocks needs later to cancel.
    void ShowProgress(const QString& caption, const QString& label, qint64 total,
                      std::atomic<bool>* cancelFlag) override {
        shown.push_back(caption + "|" + label + "|" + QString::number(total));
        cancel = cancelFlag;
    }
    void HideTargetLines() override { shown.push_back(QStringLiteral("no target")); }
    void ShowFiles(const QString& source, const QString& target) override {
        // A delete has no target file, so a path here would mean the window was driven as for a
        // copy.
        EXPECT_TRUE(target.isEmpty());
        files.push_back(source);
    }
    // Each call is one step of progress. When the number of calls reaches cancelAfter, the flag is
    // set from inside the call, as if Cancel had been pressed at that moment. ShowProgress must
    // have come first, as it supplies the flag.
    void ShowBlocks(int lit, int percent) override {
        blocks.push_back(lit);
        percents.push_back(percent);
        if (static_cast<int>(blocks.size()) == cancelAfter) {
            cancel->store(true);
        }
    }
    void HideProgress() override { ++hidden; }

    std::atomic<bool>* cancel = nullptr;
    // Zero means no cancel: the count is at least 1 by the time it is compared.
    int cancelAfter = 0;
    QStringList shown, files;
    std::vector<int> blocks, percents;
    int hidden = 0;
};

TEST(DeleteSelectedFiles, TheProgressWindowCountsTheBytesOfEveryFileDoneOrSkipped) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a", std::string(100, 'a'));
    const auto b = dir.Write("b", std::string(200, 'b'));
    const auto c = dir.Write("c", std::string(100, 'c'));
    ScriptedCommand run;
    // The skipped file's 200 bytes still count as done. Without them the bar would stop at 200 of
    // 400 bytes and not reach its end.
    run.answers = {kReplyYesOk, kReplyNoSkip, kReplyYesOk};
    RecordedProgress progress;
    FileCommandContext context = run.Context();
    context.progress = &progress;
    DeleteSelectedFiles(context, {Bytes(a), Bytes(b), Bytes(c)});
    // The total of 400 is the sum of all three sizes and is known before the first question is
    // answered.
    EXPECT_EQ(progress.shown, (QStringList{"Deleting...|Delete File:|400", "no target"}));
    EXPECT_EQ(progress.files.size(), 3);
    // 100, 300 and 400 of 400 bytes: floor(done x 26 / total) blocks.
    EXPECT_EQ(progress.blocks, (std::vector<int>{6, 19, 26}));
    EXPECT_EQ(progress.percents, (std::vector<int>{25, 75, 100}));
    EXPECT_EQ(progress.hidden, 1);
    EXPECT_FALSE(stdfs::exists(a) || stdfs::exists(c));
    EXPECT_TRUE(stdfs::exists(b));
}

TEST(DeleteSelectedFiles, CancelInTheProgressWindowKeepsTheFilesNotYetDeleted) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a", "a");
    const auto b = dir.Write("b", "b");
    const auto c = dir.Write("c", "c");
    ScriptedCommand run;
    RecordedProgress progress;
    // The flag is set while progress for the first file is reported, so a is already gone and the
    // command must notice the flag before it touches b.
    progress.cancelAfter = 1;
    FileCommandContext context = run.Context();
    context.confirmDelete = 0;
    context.progress = &progress;
    // A cancelled run still reports a change, because one file was deleted before it ended.
    EXPECT_TRUE(DeleteSelectedFiles(context, {Bytes(a), Bytes(b), Bytes(c)}).changed);
    EXPECT_FALSE(stdfs::exists(a));
    EXPECT_TRUE(stdfs::exists(b) && stdfs::exists(c));
    // The window must be closed exactly once on the cancelled path too.
    EXPECT_EQ(progress.hidden, 1);
}

TEST(DeleteSelectedFiles, TheAttributeQuestionSkipsOrEnds) {
    kv::test::TestDir dir;
    const auto a = dir.Write("a", "a");
    const auto b = dir.Write("b", "b");
    const auto c = dir.Write("c", "c");
    ScriptedCommand run;
    FileCommandContext context = run.Context();
    context.confirmDelete = 0;
    std::vector<int> indexes;
    // Skips the first file and stops at the second. The recorded indexes 0 and 1 show that the
    // third file was not even asked about.
    context.attributeQuestion = [&](const QByteArray&, int index) {
        indexes.push_back(index);
        return index == 0 ? AttributeAnswer::Skip : AttributeAnswer::Stop;
    };
    // Nothing was deleted, so the outcome must not claim a change.
    EXPECT_FALSE(DeleteSelectedFiles(context, {Bytes(a), Bytes(b), Bytes(c)}).changed);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1}));
    EXPECT_TRUE(stdfs::exists(a) && stdfs::exists(b) && stdfs::exists(c));
}

TEST(DeleteSelectedFiles, AFileErrorIsToldAndOkGivesUpTheRest) {
    kv::test::TestDir dir;
    // This file is not created, but its folder exists, which gives "File not found." and not the
    // message for a missing path.
    const auto gone = dir.path() / "gone.txt";
    const auto kept = dir.Write("kept.txt", "k");
    ScriptedCommand run;
    FileCommandContext context = run.Context();
    context.confirmDelete = 0;
    EXPECT_FALSE(DeleteSelectedFiles(context, {Bytes(gone), Bytes(kept)}).changed);
    ASSERT_EQ(run.prompter.shown.size(), 1u);
    EXPECT_EQ(run.prompter.shown[0].text, "File not found.");
    EXPECT_EQ(run.prompter.shown[0].title, "File Error");
    // The existing file comes after the missing one in the list, so its survival shows that the
    // run ended at the error.
    EXPECT_TRUE(stdfs::exists(kept));
}

// Answers a file error with Retry after the missing folder is there again.
class MendingPrompter final : public platform::Prompter {
public:
    // Takes the path by value and moves it into the member, so the prompter owns its own copy.
    explicit MendingPrompter(stdfs::path file) : file_(std::move(file)) {}
    // Repairs the disk while the error box would be open, then answers Retry, so the next attempt
    // finds the file.
    int MessageBox(const QString& text, int, const QString&) override {
        texts.push_back(text);
        // The folder has to come first, because opening an output stream does not create missing
        // folders.
        stdfs::create_directories(file_.parent_path());
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before Retry is returned.
        std::ofstream(file_) << "x";
        return platform::kReplyRetry;
    }
    std::vector<QString> texts;

private:
    stdfs::path file_;
};

TEST(DeleteSelectedFiles, RetryTriesTheSameFileAgain) {
    kv::test::TestDir dir;
    // The folder "back" does not exist yet, so the first attempt fails on the path and not on the
    // file.
    const auto file = dir.path() / "back/again.txt";
    ScriptedCommand run;
    MendingPrompter prompter(file);
    FileCommandContext context = run.Context();
    context.prompter = &prompter;
    context.confirmDelete = 0;
    EXPECT_TRUE(DeleteSelectedFiles(context, {Bytes(file)}).changed);
    // A single message means that the second attempt succeeded. The file is gone again because the
    // retry deleted it.
    EXPECT_EQ(prompter.texts, std::vector<QString>{"That path doesn't exist."});
    EXPECT_FALSE(stdfs::exists(file));
}

TEST(DeleteSelectedFiles, WithMoveToTrashTheFileGoesToTheTrash) {
    kv::test::TestDir dir;
    const auto file = dir.Write("work/report.txt", "r");
    ScriptedCommand run;
    run.answers = {kReplyYesOk};
    FileCommandContext context = run.Context();
    context.moveToTrash = true;
    // Points the trash at a folder inside the test directory, so the user's real trash is not
    // touched.
    context.trash = {(dir.path() / "Trash").string(), ::getuid()};
    EXPECT_TRUE(DeleteSelectedFiles(context, {Bytes(file)}).changed);
    EXPECT_FALSE(stdfs::exists(file));
    // The trash keeps the content under files and a record of the same name with .trashinfo added
    // under info. Both must exist for the move to be complete.
    EXPECT_EQ(dir.Read("Trash/files/report.txt"), "r");
    EXPECT_TRUE(stdfs::exists(dir.path() / "Trash/info/report.txt.trashinfo"));
}

TEST(DeleteSelectedFiles, TheRealDialogAsksByItsControls) {
    kv::test::TestDir dir;
    const auto file = dir.Write("dialog.txt", "d");
    ScriptedCommand run;
    FileCommandContext context = run.Context();
    context.confirm = nullptr; // the dialog itself
    QString caption, label, shown;
    bool noEnabled = false;
    // Has to be set up before the delete starts, as the call blocks while the dialog is open. The
    // values are copied into locals so that they can be checked after the dialog has closed.
    test::WhenShown("CFD_Msg", [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        label = dialog.findChild<QLabel*>("Label2")->text();
        shown = dialog.findChild<QLabel*>("DF_lbl")->text();
        noEnabled = dialog.findChild<QPushButton*>("CmdNo")->isEnabled();
        // F1 must open help without answering the question, so it is pressed before Yes.
        QTest::keyClick(&dialog, Qt::Key_F1);
        dialog.findChild<QPushButton*>("CmdYes")->click();
    });
    EXPECT_TRUE(DeleteSelectedFiles(context, {Bytes(file)}).changed);
    EXPECT_EQ(caption, "Confirm File Delete");
    EXPECT_EQ(label, "Delete File: ");
    EXPECT_FALSE(shown.isEmpty());
    // Only the end of the label is compared, which does not depend on how the folder part is
    // displayed.
    EXPECT_TRUE(shown.endsWith("dialog.txt"));
    EXPECT_TRUE(noEnabled);
    EXPECT_EQ(run.help.asked, QStringList{"topic 1007"});
    EXPECT_FALSE(stdfs::exists(file));
}

// The tree of the directory delete tests.
struct Tree {
    kv::test::TestDir dir;
    stdfs::path start;
    Tree() {
        dir.Write("outside/keep.txt", "keep");
        dir.Write("top/f1.txt", "1");
        dir.Write("top/one/f2.txt", "2");
        dir.Write("top/one/two/f3.txt", "3");
        // A link inside the tree to a folder outside it. The delete must remove the link itself
        // and not follow it, and outside/keep.txt shows whether it did.
        stdfs::create_directory_symlink(dir.path() / "outside", dir.path() / "top/one/out");
        start = dir.path() / "top";
    }
    // The start folder with a closing slash, the form the command takes for the open folder.
    QByteArray Current() const { return Bytes(start) + "/"; }
};

TEST(DeleteCurrentDirectory, AsksTheInnermostFolderFirstEachBeforeItsFilesWithoutNo) {
    Tree tree;
    // Real files are about to be deleted, so the location of the tree is checked before the
    // command runs.
    ExpectInsideTemporaryFolder(tree.start, tree.dir);
    ScriptedCommand run;
    // Seven questions are expected: three folders (top, one and two) and four entries in them
    // (f1.txt, f2.txt, f3.txt and the link out).
    run.answers = std::deque<int>(7, kReplyYesOk);
    const DeleteOutcome outcome =
        DeleteCurrentDirectory(run.Context(), tree.Current(), tree.Current());
    const std::string s = tree.start.string();
    std::vector<std::string> order;
    for (const auto& question : run.asked) {
        order.push_back(question.label.toStdString() + " " + question.path.toStdString());
        // Leaving out a single entry is not offered in a folder delete, so No must be disabled for
        // files and folders alike.
        EXPECT_FALSE(question.noEnabled);
    }
    const std::vector<std::string> expected = {
        "Delete Directory: " + s + "/one/two", "Delete File: " + s + "/one/two/f3.txt",
        "Delete Directory: " + s + "/one",     "Delete File: " + s + "/one/f2.txt",
        "Delete File: " + s + "/one/out",      "Delete Directory: " + s,
        "Delete File: " + s + "/f1.txt"};
    // Entries of one folder come in the order the folder lists them.
    ASSERT_EQ(order.size(), expected.size());
    // Only the folder questions have fixed places. Folder two is first with one file after it, one
    // is at index 2 with two entries after it, and top is at index 5. The two entries of one may
    // come in either order.
    EXPECT_EQ(order[0], expected[0]);
    EXPECT_EQ(order[2], expected[2]);
    EXPECT_EQ(order[5], expected[5]);
    // This form of is_permutation reads as many expected items as there are in order, so it relies
    // on the size check above.
    EXPECT_TRUE(std::is_permutation(order.begin(), order.end(), expected.begin()));
    EXPECT_FALSE(stdfs::exists(tree.start));
    EXPECT_EQ(tree.dir.Read("outside/keep.txt"), "keep");
    // The deleted folder can no longer be shown, so the view moves to its parent, which is the
    // temporary folder.
    EXPECT_EQ(outcome.showDirectory, Bytes(tree.dir.path()) + "/");
    EXPECT_EQ(run.asked[0].caption, "Confirm Directory Delete");
    EXPECT_EQ(run.asked[1].caption, "Confirm File Delete");
}

TEST(DeleteCurrentDirectory, YesToAllAndTheSwitchesSilenceTheirQuestionsAlone) {
    Tree tree;
    ExpectInsideTemporaryFolder(tree.start, tree.dir);
    ScriptedCommand run;
    FileCommandContext context = run.Context();
    // The switch silences the file questions, and the one Yes to All covers the remaining folders.
    // Of the seven questions only the first folder's is left.
    context.confirmDelete = 0;
    run.answers = {kReplyYesToAll};
    DeleteCurrentDirectory(context, tree.Current(), tree.Current());
    ASSERT_EQ(run.asked.size(), 1u);
    EXPECT_EQ(run.asked[0].caption, "Confirm Directory Delete");
    EXPECT_FALSE(stdfs::exists(tree.start));
}

TEST(DeleteCurrentDirectory, CancelKeepsWhatWasNotYetDeletedAndGoesBackToTheStart) {
    Tree tree;
    ExpectInsideTemporaryFolder(tree.start, tree.dir);
    ScriptedCommand run;
    // The answers fall on folder two, its file f3.txt and then folder one. So one/two is already
    // gone when the cancel comes, and everything above it stays.
    run.answers = {kReplyYesOk, kReplyYesOk, kReplyCancelled};
    const DeleteOutcome outcome =
        DeleteCurrentDirectory(run.Context(), tree.Current(), tree.Current());
    EXPECT_FALSE(stdfs::exists(tree.start / "one/two"));
    EXPECT_TRUE(stdfs::exists(tree.start / "one/f2.txt"));
    EXPECT_TRUE(stdfs::exists(tree.start / "f1.txt"));
    // The start folder still exists after the cancel, so the view goes back there and not to the
    // parent.
    EXPECT_EQ(outcome.showDirectory, tree.Current());
}

// One folder the command must refuse, with the exact text and title of the box that says why.
struct RefusalRow {
    const char* name;
    std::string current;     // relative to the temporary folder, or "/" for the root
    std::string highlighted; // relative; empty: the same as current
    QString text;
    QString title;
};

std::string RefusalName(const testing::TestParamInfo<RefusalRow>& info) {
    return info.param.name;
}

class DirectoryDeleteRefusals : public testing::TestWithParam<RefusalRow> {};

TEST_P(DirectoryDeleteRefusals, SayWhyAndDeleteNothing) {
    const RefusalRow& row = GetParam();
    kv::test::TestDir dir;
    dir.Write("home/me/file", "f");
    dir.Write("home/me/.config/kv/VI95.INI", "i");
    dir.Write("work/file", "w");
    // Turns a path from the table into a full one with a closing slash. The root is passed through
    // as it is, since joining it to the temporary folder would make it an ordinary folder.
    const auto at = [&](const std::string& relative) {
        return relative == "/" ? QByteArray("/") : Bytes(dir.path() / relative) + "/";
    };
    ScriptedCommand run;
    FileCommandContext context = run.Context();
    context.protectedFolders = {(dir.path() / "home/me").string(),
                                (dir.path() / "home/me/.config/kv").string()};
    const DeleteOutcome outcome = DeleteCurrentDirectory(
        context, at(row.current), at(row.highlighted.empty() ? row.current : row.highlighted));
    EXPECT_FALSE(outcome.changed);
    // The refusal has to come before any question, so that no answer can lead to a deletion.
    EXPECT_TRUE(run.asked.empty());
    ASSERT_EQ(run.prompter.shown.size(), 1u);
    EXPECT_EQ(run.prompter.shown[0].text, row.text);
    EXPECT_EQ(run.prompter.shown[0].title, row.title);
    // One warning sound goes with the one box.
    EXPECT_EQ(run.sounds.asked, std::vector<int>{kWarningSound});
    EXPECT_EQ(dir.Read("home/me/file"), "f");
    EXPECT_EQ(dir.Read("home/me/.config/kv/VI95.INI"), "i");
    EXPECT_EQ(dir.Read("work/file"), "w");
}

// A folder is refused when it is a protected folder or holds one. "home" holds both and gets the
// home text, while "home/me/.config" holds only the settings folder and gets that text. The root
// holds both as well, but its own message comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectoryDeleteRefusals,
    testing::Values(
        RefusalRow{"SystemRoot", "/", "", "Cannot delete Root Directory!",
                   "Error Deleting Directory"},
        RefusalRow{"HighlightedIsNotOpen", "work", "home",
                   "The selected Directory is not the current Directory.  The highlighted "
                   "Directory must be opened to perform Delete Directory.",
                   "Delete Directory Error:"},
        RefusalRow{"Home", "home/me", "",
                   "Cannot delete your home folder or a folder that holds it.",
                   "Error Deleting Directory"},
        RefusalRow{"AboveHome", "home", "",
                   "Cannot delete your home folder or a folder that holds it.",
                   "Error Deleting Directory"},
        RefusalRow{"ProgramHome", "home/me/.config/kv", "",
                   "Cannot delete the folder that holds this program's settings, or a folder "
                   "above it.",
                   "Error Deleting Directory"},
        RefusalRow{"AboveProgramHome", "home/me/.config", "",
                   "Cannot delete the folder that holds this program's settings, or a folder "
                   "above it.",
                   "Error Deleting Directory"}),
    RefusalName);

// With the trash on, the tree is moved as one piece, so a single answer is enough where deleting
// it asks seven questions.
TEST(DeleteCurrentDirectory, WithMoveToTrashTheFolderIsAskedOnceAndGoesWhole) {
    Tree tree;
    ExpectInsideTemporaryFolder(tree.start, tree.dir);
    ScriptedCommand run;
    run.answers = {kReplyYesOk};
    FileCommandContext context = run.Context();
    context.moveToTrash = true;
    context.trash = {(tree.dir.path() / "Trash").string(), ::getuid()};
    const DeleteOutcome outcome = DeleteCurrentDirectory(context, tree.Current(), tree.Current());
    EXPECT_TRUE(outcome.changed);
    ASSERT_EQ(run.asked.size(), 1u);
    EXPECT_FALSE(stdfs::exists(tree.start));
    EXPECT_EQ(tree.dir.Read("Trash/files/top/one/two/f3.txt"), "3");
    // The link must arrive in the trash as a link. Had it been followed, the outside folder's
    // files would have been copied or moved along with the tree.
    EXPECT_TRUE(stdfs::is_symlink(tree.dir.path() / "Trash/files/top/one/out"));
    EXPECT_EQ(tree.dir.Read("outside/keep.txt"), "keep");
}

} // namespace
} // namespace kv::files
