/*
 * Drives the confirm, status and target dialogs, then whole copies, by pressing their buttons and
 * keys and reading their labels by object name. The tests of a single dialog queue the key or
 * click on a timer, because exec() blocks until the dialog closes. The last two tests write files
 * in a temporary folder, line up one step per expected dialog in a DialogScript and call
 * RunFileOperation, which opens those dialogs through DialogUi. Scripted services take the place
 * of the desktop, so a test can also check that no message box came up.
 */
#include "common/QStringPrinting.h"
#include "files/DialogScript.h"
#include "files/SoundPlayer.h"
#include "files/copy/ConfirmFileDialog.h"
#include "files/copy/DialogUi.h"
#include "files/copy/FileOperation.h"
#include "files/copy/StatusDialog.h"
#include "files/copy/TargetDialog.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/fs/copy/SafeCopy.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace kv::files;
using kv::platform::ScriptedHelpEngine;
using kv::platform::ScriptedPrompter;
using kv::test::DialogScript;
using kv::test::ReadWholeFile;
using kv::test::TestDir;
namespace stdfs = std::filesystem;

// Searches the widget tree below the parent by type and object name. A miss is recorded as a
// failure but does not end the test, so the result can be null.
template <class T> T* Child(QWidget& parent, const char* name) {
    auto* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Runs mostly from inside a dialog's own event loop. A missing button has already been recorded by
// Child, so the click is skipped instead of going through a null pointer.
void Click(QDialog& dialog, const char* button) {
    auto* control = Child<QPushButton>(dialog, button);
    if (control) {
        control->click();
    }
}

// Pairs a button's object name with the value exec() must return once it is pressed.
struct ButtonRow {
    const char* button;
    int reply;
};

TEST(ConfirmFileDialog, EachButtonAnswersAndHides) {
    const ButtonRow rows[] = {
        {"CmdYes", kYes}, {"CmdYesAll", kYesToAll}, {"CmdNo", kNo}, {"CmdCancel", kCancel}};
    // Each row gets a new dialog, so a reply left over from the row before cannot make it pass.
    for (const ButtonRow& row : rows) {
        SCOPED_TRACE(row.button);
        ConfirmFileDialog dialog(ConfirmFileDialog::Kind::kCopy, nullptr);
        // The verb is woven into both the title and the label: "Move" gives "Confirm File Move"
        // and "Move File: ", although the dialog is of the kCopy kind.
        dialog.ShowCopy(QStringLiteral("Move"), QStringLiteral("/a/b.wav"),
                        QStringLiteral("/c/b.wav"));
        EXPECT_EQ(dialog.objectName(), QStringLiteral("CFC_Msg"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Confirm File Move"));
        EXPECT_EQ(Child<QLabel>(dialog, "Label2")->text(), QStringLiteral("Move File: "));
        EXPECT_EQ(Child<QLabel>(dialog, "CF_lbl")->text(), QStringLiteral("/a/b.wav"));
        EXPECT_EQ(Child<QLabel>(dialog, "TF_lbl")->text(), QStringLiteral("/c/b.wav"));
        // Queued before exec(), because exec() does not return until the dialog is answered. The
        // zero timer fires once the dialog's event loop runs, and the captured locals are still
        // alive then.
        QTimer::singleShot(0, [&] { Click(dialog, row.button); });
        EXPECT_EQ(dialog.exec(), row.reply);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(ConfirmFileDialog, EnterIsYesEscIsCancelAndTheMnemonicsAnswer) {
    struct KeyRow {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int reply;
    };
    // Return and Escape are pressed alone. The letters need Alt, as they are the mnemonics of the
    // buttons.
    const KeyRow rows[] = {{Qt::Key_Return, Qt::NoModifier, kYes},
                           {Qt::Key_Escape, Qt::NoModifier, kCancel},
                           {Qt::Key_Y, Qt::AltModifier, kYes},
                           {Qt::Key_A, Qt::AltModifier, kYesToAll},
                           {Qt::Key_N, Qt::AltModifier, kNo}};
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.reply);
        ConfirmFileDialog dialog(ConfirmFileDialog::Kind::kReplace, nullptr);
        // The short delay gives exec() time to show the window and settle the focus before the key
        // arrives.
        QTimer::singleShot(20, [&] {
            // The key goes to the child that has the focus, as a real key press would, and to the
            // dialog itself when no child has it.
            QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
            QTest::keyClick(focus, row.key, row.modifiers);
        });
        EXPECT_EQ(dialog.exec(), row.reply);
    }
}

// The labels can be read straight after ShowReplace, without exec(). The first path and its facts
// belong in the RF labels, the second pair in the WF labels, so swapped arguments would show up
// here.
TEST(ConfirmFileDialog, TheReplaceDialogShowsBothFilesWithTheirFacts) {
    ConfirmFileDialog dialog(ConfirmFileDialog::Kind::kReplace, nullptr);
    dialog.ShowReplace(QStringLiteral("/t/x"), QStringLiteral("3 bytes"), QStringLiteral("/s/x"),
                       QStringLiteral("5 bytes"));
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CFR_Msg"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Confirm File Replace"));
    EXPECT_EQ(Child<QLabel>(dialog, "RF_lbl")->text(), QStringLiteral("/t/x"));
    EXPECT_EQ(Child<QLabel>(dialog, "RF_lblS")->text(), QStringLiteral("3 bytes"));
    EXPECT_EQ(Child<QLabel>(dialog, "WF_lbl")->text(), QStringLiteral("/s/x"));
    EXPECT_EQ(Child<QLabel>(dialog, "WF_lblS")->text(), QStringLiteral("5 bytes"));
}

TEST(StatusDialog, LightsItsBlocksAndCancelSetsTheFlag) {
    // Both ways of cancelling must end in the same state, so the whole sequence runs once with the
    // button and once with Escape.
    for (const bool byEscape : {false, true}) {
        StatusDialog dialog(nullptr);
        std::atomic<bool> cancel{false};
        // The window is handed the address of the flag and reports a cancel only by setting it.
        // The total is shown with digit grouping, so 1234567 reads 1,234,567.
        dialog.Start(QStringLiteral("Copying..."), QStringLiteral("Copy File:"), 1234567, &cancel);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Copying..."));
        EXPECT_EQ(Child<QLabel>(dialog, "Label2")->text(), QStringLiteral("Copy File:"));
        EXPECT_EQ(Child<QLabel>(dialog, "total")->text(), QStringLiteral("Total 1,234,567 bytes"));
        dialog.ShowFiles(QStringLiteral("/a/f"), QStringLiteral("/b/f"));
        EXPECT_EQ(Child<QLabel>(dialog, "CF_lbl")->text(), QStringLiteral("/a/f"));
        EXPECT_EQ(Child<QLabel>(dialog, "TF_lbl")->text(), QStringLiteral("/b/f"));
        // Lit blocks and percentage are separate arguments. With 13 lit, the blocks with index 0
        // to 12 must be visible and those from 13 on hidden.
        dialog.ShowBlocks(13, 50);
        EXPECT_EQ(Child<QLabel>(dialog, "StatusPan")->text(), QStringLiteral("50%"));
        for (int i = 0; i < StatusDialog::kBlocks; ++i) {
            // The byte array is kept in a local because constData() points into it. Block 3, for
            // example, is looked up as "StatusPic(3)".
            const auto name = QStringLiteral("StatusPic(%1)").arg(i).toLatin1();
            // Qt reports a child as visible only while its window is shown too, so this also
            // depends on Start having opened the dialog.
            EXPECT_EQ(Child<QFrame>(dialog, name.constData())->isVisible(), i < 13) << i;
        }
        EXPECT_TRUE(dialog.isVisible());
        if (byEscape) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        } else {
            Child<QPushButton>(dialog, "CmdCancel")->click();
        }
        EXPECT_TRUE(cancel.load());
        EXPECT_FALSE(dialog.isVisible());
        // Cancelling also clears the total, so an empty label is expected after the window has
        // hidden.
        EXPECT_TRUE(Child<QLabel>(dialog, "total")->text().isEmpty());
    }
}

// Folders and services for the target dialog tests. The services hold plain pointers to members of
// this same object, so the scene must outlive the dialog, and a copied scene would still point at
// the first one's members.
struct TargetScene {
    TestDir dir;
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    TargetDialog::Services services;
    TargetScene() {
        dir.MakeDir("main/sub one");
        dir.MakeDir("main/sub two");
        dir.MakeDir("other/deeper");
        services.prompter = &prompter;
        services.sounds = &sounds;
        services.mainWindowDir = Folder("main");
    }
    // Ends the path with a slash, the form in which Target() gives folders back. Folder("main") is
    // the temporary folder's path followed by "/main/".
    QByteArray Folder(const std::string& relative) const {
        return QByteArray::fromStdString((dir.path() / relative).string()) + '/';
    }
};

TEST(TargetDialog, StartsAtTheMainWindowsFolderAndOpensFoldersOfItsList) {
    TargetScene s;
    TargetDialog dialog(QStringLiteral("Copy"), s.services, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MC_Input"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Copy"));
    EXPECT_EQ(dialog.Target(), s.Folder("main"));
    auto* folders = Child<QListWidget>(dialog, "Dir1");
    QListWidgetItem* sub = nullptr;
    // The texts are trimmed before comparing, so padding around a folder name in the list does not
    // matter.
    for (int i = 0; i < folders->count(); ++i) {
        if (folders->item(i)->text().trimmed() == QStringLiteral("sub two")) {
            sub = folders->item(i);
        }
    }
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(folders->currentItem()->text().trimmed(), QStringLiteral("main"));
    // Raises the list's signal directly, which opens the folder without depending on the mouse or
    // on the platform's activation setting.
    emit folders->itemActivated(sub);
    EXPECT_EQ(dialog.Target(), s.Folder("main/sub two"));
    EXPECT_TRUE(Child<QLabel>(dialog, "Label2")->text().endsWith(QStringLiteral("sub two/")));
    EXPECT_GE(Child<QComboBox>(dialog, "Drive1")->count(), 1);

    // Moves away first. Otherwise Cmd_Win would have nothing to change and the next check would
    // pass even if the button did nothing.
    ASSERT_TRUE(dialog.ChangeTo(s.Folder("other")));
    Child<QPushButton>(dialog, "Cmd_Win")->click();
    EXPECT_EQ(dialog.Target(), s.Folder("main"));
    // The scene sets no createDirectory hook, and without one the create button is disabled.
    EXPECT_FALSE(Child<QPushButton>(dialog, "CmdCD")->isEnabled());

    QTimer::singleShot(0, [&] { Click(dialog, "CmdOK"); });
    EXPECT_EQ(dialog.exec(), kYes);
    // The same dialog is run a second time, so the earlier kYes must not survive into the
    // cancelled run.
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), kCancel);
}

TEST(TargetDialog, AFolderThatCannotBeReadIsReportedAndTheListGoesBack) {
    TargetScene s;
    TargetDialog dialog(QStringLiteral("Move"), s.services, nullptr);
    // A failed change returns false, shows one box and leaves Target() at the folder that was open
    // before.
    EXPECT_FALSE(dialog.ChangeTo(s.Folder("missing")));
    ASSERT_EQ(s.prompter.shown.size(), 1u);
    EXPECT_EQ(s.prompter.shown[0].title, QStringLiteral("File Error"));
    EXPECT_EQ(dialog.Target(), s.Folder("main"));
}

TEST(TargetDialog, CreateMakesAFolderThroughTheHookAndShowsIt) {
    TargetScene s;
    // The hook is set before the dialog is built from these services. It receives the open folder
    // as parent, makes the new folder itself and returns true, after which the list must show it.
    s.services.createDirectory = [&s](const QByteArray& parent) {
        EXPECT_EQ(parent, s.Folder("main"));
        s.dir.MakeDir("main/made");
        return true;
    };
    TargetDialog dialog(QStringLiteral("Copy"), s.services, nullptr);
    auto* create = Child<QPushButton>(dialog, "CmdCD");
    ASSERT_TRUE(create->isEnabled());
    create->click();
    auto* folders = Child<QListWidget>(dialog, "Dir1");
    // Matching on the end of the text allows for padding in front of the name.
    EXPECT_FALSE(folders->findItems(QStringLiteral("made"), Qt::MatchEndsWith).isEmpty());
}

// The whole copy through the real dialogs, answered by their buttons.
TEST(DialogUi, ACopyThroughTheDialogsAsksTargetCopyAndReplaceAndShowsHelp) {
    TestDir dir;
    const auto source = dir.Write("from/song.wav", "new song");
    // The same name in the target folder is what brings up the replace question. Both texts are 8
    // bytes long, so only the content can tell afterwards which file is there.
    dir.Write("to/song.wav", "old song");
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    ScriptedHelpEngine help;
    TargetDialog::Services services;
    services.prompter = &prompter;
    services.sounds = &sounds;
    services.mainWindowDir = QByteArray::fromStdString((dir.path() / "to").string()) + '/';
    DialogUi ui(nullptr, services, &help);

    FileOperationContext context;
    context.prompter = &prompter;
    context.sounds = &sounds;
    context.selection = {QByteArray::fromStdString(source.string())};

    // Steps are used up in order, one per dialog. Start() must come before RunFileOperation, which
    // does not return until the dialogs have been answered.
    DialogScript script;
    script.Then([](QDialog& d) {
        // Help leaves the dialog open, so the same step can still press OK.
        Child<QPushButton>(d, "CmdHelp")->click();
        Click(d, "CmdOK");
    });
    script.Then([](QDialog& d) {
        EXPECT_TRUE(Child<QLabel>(d, "CF_lbl")->text().endsWith(QStringLiteral("song.wav")));
        Click(d, "CmdYes");
    });
    script.Then([](QDialog& d) {
        EXPECT_TRUE(Child<QLabel>(d, "RF_lblS")->text().startsWith(QStringLiteral("8 bytes  ")));
        Click(d, "CmdYes");
    });
    script.Start();
    const FileOperationResult result = RunFileOperation(QStringLiteral("Copy"), context, ui);
    EXPECT_TRUE(script.Done());
    // The object names prove the order: target folder, copy question, replace question.
    EXPECT_EQ(script.seen, (QStringList{QStringLiteral("MC_Input"), QStringLiteral("CFC_Msg"),
                                        QStringLiteral("CFR_Msg")}));
    EXPECT_EQ(result.filesDone, 1);
    EXPECT_EQ(ReadWholeFile(dir.path() / "to/song.wav"), "new song");
    EXPECT_EQ(help.asked, QStringList{QStringLiteral("topic 1007")});
    EXPECT_TRUE(prompter.shown.empty());
}

// A disk slow enough that the progress window is up while the data is still moving.
class SlowIo final : public kv::fs::SystemFileIo {
public:
    // Waits 20 ms and then does the real copy, so the data stays correct and only the time
    // changes.
    ssize_t CopyFileRange(int in, int out, std::size_t length) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return SystemFileIo::CopyFileRange(in, out, length);
    }
};

TEST(DialogUi, CancelInTheProgressWindowStopsTheCopyWithoutABox) {
    TestDir dir;
    const std::string data(4 << 20, 'c');
    const auto source = dir.Write("from/big.avi", data);
    dir.Write("to/big.avi", "old");
    ScriptedPrompter prompter;
    ScriptedSoundPlayer sounds;
    TargetDialog::Services services;
    services.prompter = &prompter;
    services.sounds = &sounds;
    services.mainWindowDir = QByteArray::fromStdString((dir.path() / "to").string()) + '/';
    DialogUi ui(nullptr, services, nullptr);
    SlowIo io;
    FileOperationContext context;
    context.prompter = &prompter;
    context.sounds = &sounds;
    context.io = &io;
    // Turns off the copy question, so the replace question follows the target dialog directly.
    context.confirmCopy = 0;
    // The 4 MiB file makes 64 chunks of 64 KiB. At one slowed call per chunk that is about 1.3
    // seconds, enough for the progress window to open and be cancelled.
    context.chunkBytes = 64 * 1024;
    // The second file is there to show that a cancel ends the whole run and not just the file
    // being copied.
    context.selection = {QByteArray::fromStdString(source.string()),
                         QByteArray::fromStdString(dir.Write("from/next", "n").string())};

    DialogScript script;
    script.Then([](QDialog& d) { Click(d, "CmdOK"); });
    script.Then([](QDialog& d) { Click(d, "CmdYes"); });
    script.Then([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("Status_Msg"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Copying..."));
        Click(d, "CmdCancel");
    });
    script.Start();
    const FileOperationResult result = RunFileOperation(QStringLiteral("Copy"), context, ui);
    EXPECT_TRUE(script.Done());
    // The interrupted file does not count as done. Its old target must be intact, and the file
    // after it must not have been started.
    EXPECT_EQ(result.filesDone, 0);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(ReadWholeFile(dir.path() / "to/big.avi"), "old");
    EXPECT_FALSE(stdfs::exists(dir.path() / "to/next"));
    // A cancelled copy must not leave its temporary file behind in the target folder.
    for (const auto& entry : stdfs::directory_iterator(dir.path() / "to")) {
        EXPECT_FALSE(kv::fs::IsCopyTemporaryName(entry.path().filename().string()));
    }
    EXPECT_EQ(ReadWholeFile(source), data);
}

} // namespace
