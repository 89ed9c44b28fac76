/*
 * Runs the main window's delete, rename and create-directory commands on real files and checks the
 * disk, the lists and the session afterwards. WhenShown arms a timer that answers a named modal
 * dialog; it must be armed before the command, because the command does not return until its
 * dialog closes. Selections are made by clicks in the file list or on rows of the search results,
 * and both end up in session->selection, which the commands act on. With nothing selected, delete
 * turns to the open folder instead.
 */
#include "CommandsProgram.h"
#include "platform/desktop/MessageStyle.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <functional>

namespace kv::test {
namespace {

namespace stdfs = std::filesystem;

// Runs `act` on the modal dialog named `name` once it shows.
void WhenShown(const QString& name, std::function<void(QDialog&)> act) {
    // On the heap because it outlives this call and removes itself once the dialog is found. The
    // name and the action are captured by value for the same reason; whatever the action itself
    // holds by reference must live until the dialog shows, which a command issued in the same
    // scope ensures.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog, one of another name, or one not yet visible: look again 5 ms later.
        if (!dialog || dialog->objectName() != name || !dialog->isVisible()) {
            return;
        }
        // Stopped before the action runs, since a click in it may start an event loop in which
        // another tick would run the action twice. deleteLater, not delete, because the timer owns
        // the lambda that is still executing.
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

class DeleteRenameRoutes : public CommandsProgram {};

TEST_F(DeleteRenameRoutes, TheDeleteKeyOnASelectedFileAsksAndDeletesIt) {
    shell::FM1& window = Start();
    const int row = RowOf(window, "b.bmp");
    ASSERT_GE(row, 0);
    ClickRow(window, row);
    ASSERT_EQ(session->selection.SelectedCount, 1);
    bool busyWhileAsked = false;
    QString caption;
    QString progressCaption;
    // Starts as true so that the check below passes only if the step really found the progress
    // window and read its label.
    bool targetShown = true;
    WhenShown("CFD_Msg", [&](QDialog& dialog) {
        busyWhileAsked = session->FileOperationBusy;
        caption = dialog.windowTitle();
        // The progress window has to be inspected from inside the question, as it is hidden or
        // gone once the command has ended.
        if (auto* progress = window.findChild<QDialog*>("Status_Msg");
            progress && progress->isVisible()) {
            progressCaption = progress->windowTitle();
            targetShown = progress->findChild<QLabel*>("TF_lbl")->isVisible();
        }
        dialog.findChild<QPushButton*>("CmdYes")->click();
    });
    // The key press is sent to the file list, not to the main window, so this covers Delete as
    // pressed in the list.
    window.File1.setFocus();
    QTest::keyClick(&window.File1, Qt::Key_Delete);
    EXPECT_EQ(caption, "Confirm File Delete");
    EXPECT_EQ(progressCaption, "Deleting...") << "the progress window is up behind the question";
    EXPECT_FALSE(targetShown);
    auto* progress = window.findChild<QDialog*>("Status_Msg");
    // Both a destroyed window and a hidden one that is kept for later are accepted.
    EXPECT_TRUE(!progress || !progress->isVisible());
    EXPECT_TRUE(busyWhileAsked);
    EXPECT_FALSE(session->FileOperationBusy);
    EXPECT_FALSE(stdfs::exists(tree / "b.bmp"));
    EXPECT_EQ(RowOf(window, "b.bmp"), -1);
    EXPECT_GE(RowOf(window, "a.bmp"), 0);
    EXPECT_EQ(session->selection.SelectedCount, 0);
}

TEST_F(DeleteRenameRoutes, WhileAnotherFileOperationRunsTheCommandsBeep) {
    shell::FM1& window = Start();
    ClickRow(window, RowOf(window, "b.bmp"));
    session->FileOperationBusy = true;
    // A baseline, so that only the beeps of the three commands count and not one the start or the
    // click may have made.
    const int before = handles.sounds->beeps;
    for (const int code : {shell::kDelete, shell::kRename, shell::kCreateDirectory}) {
        // Calls the installed routes directly. Since b.bmp is selected, delete has something to
        // act on, and the surviving file shows that it was refused.
        window.routes.command[static_cast<std::size_t>(code)]();
    }
    EXPECT_EQ(handles.sounds->beeps, before + 3);
    EXPECT_TRUE(stdfs::exists(tree / "b.bmp"));
    EXPECT_TRUE(session->FileOperationBusy); // still the other operation's
}

TEST_F(DeleteRenameRoutes, CreateDirectoryMakesTheFolderAndTheDirectoryListShowsIt) {
    shell::FM1& window = Start();
    QString label;
    WhenShown("CD_Input", [&](QDialog& dialog) {
        label = dialog.findChild<QLabel*>("Label1")->text();
        dialog.findChild<QLineEdit*>("Text1")->setText("Made Here");
        dialog.findChild<QPushButton*>("CmdOK")->click();
    });
    window.FileCommand(shell::kCreateDirectory);
    EXPECT_TRUE(label.startsWith("Current Directory is: "));
    EXPECT_TRUE(stdfs::is_directory(tree / "Made Here"));
    bool listed = false;
    for (int i = 0; i < window.Dir1.count(); ++i) {
        // Compared without surrounding blanks, so padding in the directory list does not matter.
        listed = listed || window.Dir1.item(i)->text().trimmed() == "Made Here";
    }
    EXPECT_TRUE(listed);
}

TEST_F(DeleteRenameRoutes, RenameOfASelectedFileShowsTheNewNameInTheList) {
    shell::FM1& window = Start();
    ClickRow(window, RowOf(window, "b.bmp"));
    window.SetToolbarMode(4); // Rename is offered for a file shown as information only
    WhenShown("R_Input", [](QDialog& dialog) {
        // The star keeps the base name: b.bmp becomes b.bak.
        dialog.findChild<QLineEdit*>("Text2")->setText("*.bak");
        dialog.findChild<QPushButton*>("CmdOK")->click();
    });
    window.FileCommand(shell::kRename);
    EXPECT_TRUE(stdfs::exists(tree / "b.bak"));
    EXPECT_FALSE(stdfs::exists(tree / "b.bmp"));
    EXPECT_EQ(RowOf(window, "b.bmp"), -1);
}

TEST_F(DeleteRenameRoutes, ARenamedSearchResultNamesTheNewFileInItsPlace) {
    shell::FM1& window = Start();
    for (const char* name : {"a.bmp", "c.bmp"}) {
        // Passing the list as parent appends the row and gives the list ownership. The results are
        // filled by hand, with the path both as text and as stored bytes, so no search has to run.
        auto* item = new QListWidgetItem(QString::fromUtf8(PathOf(name)), &window.lstFoundFiles);
        item->setData(Qt::UserRole, PathOf(name));
    }
    // Row 1 is c.bmp. The events are processed so that the selection has reached the session
    // before it is checked.
    window.lstFoundFiles.item(1)->setSelected(true);
    QApplication::processEvents();
    ASSERT_EQ(session->selection.SelectedCount, 1);
    ASSERT_EQ(session->selection.SelectedNames.front(), PathOf("c.bmp"));
    window.SetToolbarMode(4);
    WhenShown("R_Input", [](QDialog& dialog) {
        // Here the star keeps the extension: c.bmp becomes see.bmp.
        dialog.findChild<QLineEdit*>("Text2")->setText("see.*");
        dialog.findChild<QPushButton*>("CmdOK")->click();
    });
    window.FileCommand(shell::kRename);
    EXPECT_TRUE(stdfs::exists(tree / "see.bmp"));
    ASSERT_EQ(window.lstFoundFiles.count(), 2);
    // The renamed file keeps row 1, in stored path and in text, while row 0 still names a.bmp.
    EXPECT_EQ(window.lstFoundFiles.item(1)->data(Qt::UserRole).toByteArray(), PathOf("see.bmp"));
    EXPECT_TRUE(window.lstFoundFiles.item(1)->text().endsWith("/see.bmp"));
    EXPECT_EQ(window.lstFoundFiles.item(0)->data(Qt::UserRole).toByteArray(), PathOf("a.bmp"));
}

// A delete of a file the search found offers to search again, as a move or copy does, and Yes
// takes the file out of the results.
TEST_F(DeleteRenameRoutes, DeletingAFoundFileOffersToSearchAgain) {
    shell::FM1& window = Start();
    if (!window.ExpandedLayout()) {
        window.ToggleExpandedLayout();
    }
    window.SelectTab(0);
    auto* pattern = window.findChild<QLineEdit*>("SearchSpec");
    auto* search = window.findChild<QPushButton*>("CmdSearch");
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(search, nullptr);
    const auto found = [&] {
        QList<QByteArray> paths;
        for (int row = 0; row < window.lstFoundFiles.count(); ++row) {
            paths << window.lstFoundFiles.item(row)->data(Qt::UserRole).toByteArray();
        }
        return paths;
    };
    // Upper case on purpose: the pattern must still match a.bmp, b.bmp and c.bmp, which makes
    // three results, with notes.txt left out.
    pattern->setText("*.BMP");
    search->click();
    // Waiting for the rows alone would not do: the third may be listed while the search is still
    // busy, and a delete issued then would just beep.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return found().size() == 3 && !session->FileOperationBusy; }, 20000));
    // The order of the results is not relied on; indexOf gives -1 for a missing path, which the
    // next check catches.
    const int row = static_cast<int>(found().indexOf(PathOf("b.bmp")));
    ASSERT_GE(row, 0);
    window.lstFoundFiles.item(row)->setSelected(true);
    QApplication::processEvents();
    ASSERT_EQ(session->selection.SelectedNames, QList<QByteArray>{PathOf("b.bmp")});
    WhenShown("CFD_Msg",
              [](QDialog& dialog) { dialog.findChild<QPushButton*>("CmdYes")->click(); });
    handles.prompter->replies = {platform::kReplyYes};
    window.FileCommand(shell::kDelete);
    EXPECT_FALSE(stdfs::exists(tree / "b.bmp"));
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "Search Results:");
    // Polled, because the repeated search need not have finished when FileCommand returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return found().size() == 2; }, 20000));
    EXPECT_FALSE(found().contains(PathOf("b.bmp")));
}

TEST_F(DeleteRenameRoutes, DeleteWithNothingSelectedRemovesTheOpenFolderAndShowsItsParent) {
    shell::FM1& window = Start();
    // The folder holds a file, so removing it means removing its contents as well.
    home.Write("tree/sub/inner.txt", "i");
    ASSERT_TRUE(window.ChangeDirectory(QByteArray::fromStdString((tree / "sub").string())));
    ASSERT_EQ(session->selection.SelectedCount, 0);
    // Even with this setting at 0, the step below waits for the folder question, in which No is
    // expected to be disabled.
    session->settings.windowsIni.ConfirmDelete = 0;
    WhenShown("CFD_Msg", [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Confirm Directory Delete");
        EXPECT_FALSE(dialog.findChild<QPushButton*>("CmdNo")->isEnabled());
        dialog.findChild<QPushButton*>("CmdYes")->click();
    });
    window.FileCommand(shell::kDelete);
    EXPECT_FALSE(stdfs::exists(tree / "sub"));
    EXPECT_EQ(session->currentDir, QByteArray::fromStdString(tree.string()) + "/");
    EXPECT_GE(RowOf(window, "a.bmp"), 0);
}

TEST_F(DeleteRenameRoutes, TheProgramHomeIsNeverDeleted) {
    shell::FM1& window = Start();
    // This folder was given to the program as its home in Start. No dialog step is armed, so the
    // refusal has to come as a prompter message; a modal question would wait here unanswered.
    ASSERT_TRUE(window.ChangeDirectory(QByteArray::fromStdString(home.path().string())));
    window.FileCommand(shell::kDelete);
    ASSERT_FALSE(handles.prompter->shown.empty());
    EXPECT_EQ(handles.prompter->shown.back().title, "Error Deleting Directory");
    // One file at the top and one deeper down are checked, so a partial delete would show as well.
    EXPECT_TRUE(stdfs::exists(home.path() / "VI95.INI"));
    EXPECT_TRUE(stdfs::exists(tree / "a.bmp"));
}

} // namespace
} // namespace kv::test
