/*
 * Runs the main window's copy and move commands against a real temporary folder, with the dialogs
 * answered by scripted steps. A typical test starts the program, selects a.bmp by a click, queues
 * a step per expected dialog, and then issues the command. The command holds the caller until its
 * dialogs are answered, so the steps must be queued first and the results can be checked on the
 * next line. Outcomes are read from the disk, the lists, the recorded messages and
 * session->FileOperationBusy, which is set while a dialog is up and clear again afterwards.
 */
#include "CommandsProgram.h"
#include "files/DialogScript.h"
#include "files/copy/TargetDialog.h"
#include "platform/desktop/MessageStyle.h"
#include "shell/commands/CommandCodes.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

namespace kv::test {
namespace {

using CopyMoveRoute = CommandsProgram;
namespace stdfs = std::filesystem;

// Finds the button by its Qt object name, not its caption. A missing button ends only this helper:
// ASSERT_NE returns from the function it stands in, and the calling step goes on with the dialog
// still open.
void Click(QDialog& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST_F(CopyMoveRoute, MoveAndCopyWithNothingSelectedSaySoUnderTheirName) {
    shell::FM1& window = Start();
    ASSERT_NE(Item(window, QStringLiteral("mnuF(0)")), nullptr);
    ASSERT_NE(Item(window, QStringLiteral("mnuF(1)")), nullptr);
    for (const int code : {shell::kMove, shell::kCopy}) {
        // Both rounds share one prompter, so the first round's message has to go before a count of
        // one can hold for the second.
        handles.prompter->shown.clear();
        window.FileCommand(code);
        ASSERT_EQ(handles.prompter->shown.size(), 1u);
        EXPECT_EQ(handles.prompter->shown[0].text, QStringLiteral("No file(s) selected."));
        EXPECT_EQ(handles.prompter->shown[0].title,
                  code == shell::kMove ? QStringLiteral("Move") : QStringLiteral("Copy"));
        EXPECT_FALSE(session->FileOperationBusy);
    }
}

TEST_F(CopyMoveRoute, WhileAnotherFileOperationRunsTheCommandsBeep) {
    shell::FM1& window = Start();
    // Set by hand to stand for a running operation. Nothing is selected here either, so the empty
    // message list below also shows that the busy test comes before the "No file(s) selected."
    // answer.
    session->FileOperationBusy = true;
    window.FileCommand(shell::kCopy);
    window.FileCommand(shell::kMove);
    EXPECT_EQ(handles.sounds->beeps, 2);
    EXPECT_TRUE(handles.prompter->shown.empty());
    session->FileOperationBusy = false;
}

TEST_F(CopyMoveRoute, FEightCopiesTheSelectedFileWithItsTimeAndFSevenMovesIt) {
    shell::FM1& window = Start();
    const stdfs::path target = home.MakeDir("target");
    // Access and modification time, in that order, as whole seconds with no nanoseconds. The
    // moment is long past, so a copy stamped with the current time could not pass the check below.
    const struct timespec old[2] = {{1500000000, 0}, {1500000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, PathOf("a.bmp").constData(), old, 0), 0);
    const QByteArray targetDir = QByteArray::fromStdString(target.string()) + '/';

    // The order matters. The F8 round leaves a.bmp in the tree for F7 to move, and leaves a copy
    // in the target for the move to run into; F7 first would leave no row to click.
    for (const Qt::Key key : {Qt::Key_F8, Qt::Key_F7}) {
        ClickRow(window, RowOf(window, "a.bmp"));
        ASSERT_EQ(session->selection.SelectedCount, 1);
        bool busyDuring = false;
        DialogScript script;
        script.Then([&](QDialog& dialog) {
            // Sampled while the dialog is open, because the flag is clear again by the time the
            // key press returns.
            busyDuring = session->FileOperationBusy;
            auto* chooser = dynamic_cast<files::TargetDialog*>(&dialog);
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(dialog.windowTitle(),
                      key == Qt::Key_F8 ? QStringLiteral("Copy") : QStringLiteral("Move"));
            ASSERT_TRUE(chooser->ChangeTo(targetDir));
            Click(dialog, "CmdOK");
        });
        script.Then([](QDialog& dialog) {
            EXPECT_EQ(dialog.objectName(), QStringLiteral("CFC_Msg"));
            Click(dialog, "CmdYes");
        });
        // The first round put a.bmp into the target, so the move meets a file of that name and
        // asks once more. F8 therefore needs two steps and F7 three.
        if (key == Qt::Key_F7) {
            script.Then([](QDialog& dialog) {
                EXPECT_EQ(dialog.objectName(), QStringLiteral("CFR_Msg"));
                Click(dialog, "CmdYes");
            });
        }
        script.Start();
        // The dialogs of the previous round took the focus; the keys go to the main window.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, key);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(busyDuring);
        EXPECT_FALSE(session->FileOperationBusy);
        struct stat st {};
        ASSERT_EQ(::stat((target / "a.bmp").c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, 1500000000);
        // After F8 the source must still be there (true == true); after F7 it must be gone (false
        // == false).
        EXPECT_EQ(stdfs::exists(PathOf("a.bmp").toStdString()), key == Qt::Key_F8);
        EXPECT_EQ(session->selection.SelectedCount, 0);
        EXPECT_TRUE(handles.prompter->shown.empty());
    }
    // -1 is RowOf's answer for a name the file list does not hold.
    EXPECT_EQ(RowOf(window, "a.bmp"), -1) << "the list shows the move";
}

// Create in the target dialog makes a folder through the create-directory dialog, and the
// copy can go into it.
TEST_F(CopyMoveRoute, CreateInTheTargetDialogMakesAFolderToCopyInto) {
    shell::FM1& window = Start();
    ClickRow(window, RowOf(window, "a.bmp"));
    ASSERT_EQ(session->selection.SelectedCount, 1);
    DialogScript script;
    script.Then([](QDialog& dialog) {
        auto* create = dialog.findChild<QPushButton*>("CmdCD");
        ASSERT_NE(create, nullptr);
        EXPECT_TRUE(create->isEnabled());
        // Clicked once this step has returned: the create-directory dialog is the next one.
        QTimer::singleShot(0, create, &QPushButton::click);
    });
    script.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("CD_Input"));
        // A bare name is enough: the next step finds the new folder inside the tree, as
        // PathOf("made").
        dialog.findChild<QLineEdit*>("Text1")->setText("made");
        Click(dialog, "CmdOK");
    });
    // The target dialog again, once the folder is made.
    script.Then([&](QDialog& dialog) {
        auto* chooser = dynamic_cast<files::TargetDialog*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->ChangeTo(PathOf("made") + '/'));
        Click(dialog, "CmdOK");
    });
    // One confirmation is enough here, since the new folder is empty and holds no a.bmp to
    // replace.
    script.Then([](QDialog& dialog) { Click(dialog, "CmdYes"); });
    script.Start();
    window.FileCommand(shell::kCopy);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(stdfs::is_regular_file(tree / "made" / "a.bmp"));
    EXPECT_TRUE(handles.prompter->shown.empty());
}

// The search page and the copy meet: a copy into a folder the search results list asks
// whether to update them, and Yes lists the new file.
TEST_F(CopyMoveRoute, ACopyIntoASearchedFolderOffersToSearchAgain) {
    shell::FM1& window = Start();
    // The folder lies inside the tree, so the search finds its old.bmp along with the tree's own
    // a.bmp.
    const stdfs::path target = home.MakeDir("tree/found");
    home.Write("tree/found/old.bmp", "1");
    const QByteArray targetDir = QByteArray::fromStdString(target.string()) + '/';
    // ToggleExpandedLayout would fold the window up again if it were already expanded, hence the
    // test first.
    if (!window.ExpandedLayout()) {
        window.ToggleExpandedLayout();
    }
    window.SelectTab(0);
    auto* pattern = window.findChild<QLineEdit*>("SearchSpec");
    auto* search = window.findChild<QPushButton*>("CmdSearch");
    ASSERT_NE(pattern, nullptr);
    ASSERT_NE(search, nullptr);
    // A search counts as ended when the button reads "&Search" again and the busy flag is down.
    // The wait gives up after 20 seconds and returns false.
    const auto searchEnded = [&] {
        return QTest::qWaitFor(
            [&] { return search->text() == "&Search" && !session->FileOperationBusy; }, 20000);
    };
    // Takes the path bytes stored with the row, not the text it displays, and decodes them to
    // compare with other file names.
    const auto found = [&] {
        QStringList names;
        for (int row = 0; row < window.lstFoundFiles.count(); ++row) {
            names << QFile::decodeName(
                window.lstFoundFiles.item(row)->data(Qt::UserRole).toByteArray());
        }
        return names;
    };
    // The semicolon separates two patterns. They match tree/a.bmp and tree/found/old.bmp, so two
    // results are expected before the copy and three after it.
    pattern->setText("old.bmp;a.bmp");
    search->click();
    ASSERT_TRUE(searchEnded());
    ASSERT_EQ(found().size(), 2);

    ClickRow(window, RowOf(window, "a.bmp"));
    ASSERT_EQ(session->selection.SelectedCount, 1);
    DialogScript script;
    script.Then([&](QDialog& dialog) {
        auto* chooser = dynamic_cast<files::TargetDialog*>(&dialog);
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(chooser->ChangeTo(targetDir));
        Click(dialog, "CmdOK");
    });
    script.Then([](QDialog& dialog) { Click(dialog, "CmdYes"); });
    script.Start();
    // The question about the results goes to the prompter, not to the dialog script, and is asked
    // before FileCommand returns. The reply must therefore be in place beforehand.
    handles.prompter->replies = {platform::kReplyYes};
    window.FileCommand(shell::kCopy);
    EXPECT_TRUE(script.Done());
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "Search Results:");
    // The search runs again once the copy has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return found().size() == 3; }, 20000));
    // The third row can appear while the search is still running, so its end is awaited before the
    // list is read for good.
    ASSERT_TRUE(searchEnded());
    EXPECT_TRUE(found().contains(QFile::decodeName(targetDir + "a.bmp")))
        << found().join(", ").toStdString();
}

} // namespace
} // namespace kv::test
