/*
 * Drives the properties dialog, the attribute check boxes and the Label Disk command on real
 * files, then checks mode bits, messages and beeps. A modal dialog holds the call that opens it,
 * so a test first arms WhenDialogShows and then triggers the menu item; the armed step works the
 * dialog from a timer, and what it stores by reference is read once the trigger returns.
 * StartWithFile sets both picture files to mode 0644, the starting point of the later mode checks.
 * Label requests go to a service that just records them.
 */
#include "shell/files/AttributeCommands.h"

#include "CommandsProgram.h"
#include "files/attributes/frmAttrQky.h"
#include "files/attributes/frmLabel.h"
#include "info/FileAttributes.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/Attributes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <sys/stat.h>

namespace kv {
namespace {

// The mask drops the file type bits, so a plain file with rw-r--r-- gives 0644. If stat fails, the
// expectation is recorded and the zeroed struct yields 0, which matches no mode the tests expect.
mode_t ModeOf(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_mode & 0777;
}

// Runs `step` on the modal dialog named `name` once it shows; `seen` tells whether it did.
void WhenDialogShows(const char* name, std::function<void(QWidget&)> step, bool& seen) {
    // Cleared on each call, so one flag can serve two dialogs in a row and still prove that the
    // second one showed.
    seen = false;
    // The timer has no parent; it deletes itself after the dialog is found.
    auto* poll = new QTimer;
    poll->setInterval(10);
    // `seen` is held by reference and `name` as a bare pointer, so both must outlive the polling.
    // `step` is copied, which lets callers pass a temporary lambda.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, step, &seen] {
        QWidget* modal = QApplication::activeModalWidget();
        // Another modal window, such as a message box, is passed over and the polling goes on.
        if (!modal || modal->objectName() != QLatin1String(name)) {
            return;
        }
        seen = true;
        // Stopped before the step runs: if the step enters an event loop, a live timer would run
        // it a second time on the same dialog.
        poll->stop();
        poll->deleteLater();
        step(*modal);
    });
    // Returns at once. The timeouts are delivered by the event loop of the dialog that the caller
    // opens next.
    poll->start();
}

// The assertion leaves just this helper, not the test that called it, so a missing button is
// reported by name while the caller carries on.
void Click(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

// Keeps the requests and answers each at once with `answer`.
class AnsweringLabelService final : public fs::LabelService {
public:
    void SetLabel(const fs::Volume& volume, const std::string& label,
                  std::function<void(fs::FileError)> done) override {
        // Source and label are joined by one space, as in "/dev/sdb1 HOLIDAY", so a single
        // comparison checks both.
        requests.push_back(volume.source + " " + label);
        // The answer arrives before SetLabel returns, so the tests need no waiting.
        done(fs::FileError{answer});
    }
    int answer = 0;
    std::vector<std::string> requests;
};

// Adds a start with known file modes to the shared command fixture, and a probe for whether the
// file system under the tree can hold DOS-style attributes.
class AttributeCommands : public test::CommandsProgram {
protected:
    shell::FM1& StartWithFile() {
        shell::FM1& window = Start();
        window.show();
        // Fixes the modes whatever umask the test run has; without this, the checks for 0644 would
        // depend on the environment.
        for (const char* name : {"a.bmp", "b.bmp"}) {
            ::chmod((tree / name).c_str(), 0644);
        }
        return window;
    }

    // Sets the archive bit and takes it back, and is true if neither call gives an error. It works
    // on c.bmp, so the modes of a.bmp and b.bmp that the tests compare stay out of it.
    bool StoresAttributes() {
        return !fs::SetAttributes((tree / "c.bmp").string(), fs::kAttrArchive) &&
               !fs::SetAttributes((tree / "c.bmp").string(), 0);
    }
};

TEST_F(AttributeCommands, PropertiesShowsTheFileAndOkWritesIt) {
    shell::FM1& window = StartWithFile();
    ClickRow(window, RowOf(window, "a.bmp"));
    QAction* properties = Item(window, "mnuO(4)");
    ASSERT_NE(properties, nullptr);
    ASSERT_TRUE(properties->isEnabled());

    // Read before the dialog opens, because OK clears the selection this line describes.
    const QString mainSummary = window.DriveSize.text();
    bool seen = false;
    QString index;
    QString summary;
    // Starts as the opposite of what is expected, so the later check cannot pass unless the step
    // really read the box.
    bool readOnlyShown = true;
    WhenDialogShows(
        "frmAttrQky",
        [&](QWidget& dialog) {
            auto* readOnly = dialog.findChild<QCheckBox*>(QStringLiteral("Check3D1(0)"));
            // Read before the click below, which flips the box.
            readOnlyShown = readOnly->isChecked();
            index = dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text();
            summary = dialog.findChild<QLabel*>(QStringLiteral("DriveSize"))->text();
            readOnly->click();
            Click(dialog, "CmdOK");
        },
        seen);
    properties->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(readOnlyShown);
    // Rows count from 0 and the index from 1, so row 0 is shown as "Index: 1".
    EXPECT_EQ(index, QStringLiteral("Index: %1").arg(RowOf(window, "a.bmp") + 1));
    EXPECT_EQ(summary, mainSummary);
    EXPECT_FALSE(summary.isEmpty());
    // Read-only takes away the write bits: 0644 becomes 0444. The file that was not selected keeps
    // its mode.
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0444u);
    EXPECT_EQ(ModeOf(tree / "b.bmp"), 0644u);
    EXPECT_EQ(session->selection.SelectedCount, 0) << "the selection highlight is cleared";
    // The reply is 1 after OK; the cancel test expects 4.
    EXPECT_EQ(window.attributes.DialogReply, 1);
    EXPECT_TRUE(window.InfoPanel1.Check3D1[0]->isChecked())
        << "the attributes page shows what the file has now";
}

TEST_F(AttributeCommands, OkWritesEverySelectedFile) {
    shell::FM1& window = StartWithFile();
    ClickRow(window, RowOf(window, "a.bmp"));
    const QRect where = window.File1.visualRect(window.FileModel().index(RowOf(window, "b.bmp")));
    // Control adds the second row to the selection instead of replacing the first.
    QTest::mouseClick(window.File1.viewport(), Qt::LeftButton, Qt::ControlModifier, where.center());
    QApplication::processEvents();
    ASSERT_EQ(session->selection.SelectedCount, 2);

    bool seen = false;
    WhenDialogShows(
        "frmAttrQky",
        [](QWidget& dialog) {
            // One click on the box has to reach both files when OK is pressed.
            dialog.findChild<QCheckBox*>(QStringLiteral("Check3D1(0)"))->click();
            Click(dialog, "CmdOK");
        },
        seen);
    Item(window, "mnuO(4)")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0444u);
    EXPECT_EQ(ModeOf(tree / "b.bmp"), 0444u);
}

TEST_F(AttributeCommands, CancelChangesNothing) {
    shell::FM1& window = StartWithFile();
    ClickRow(window, RowOf(window, "a.bmp"));
    bool seen = false;
    WhenDialogShows(
        "frmAttrQky",
        [](QWidget& dialog) {
            // The box is changed before Cancel, so the unchanged mode below proves that the edit
            // was dropped.
            dialog.findChild<QCheckBox*>(QStringLiteral("Check3D1(0)"))->click();
            Click(dialog, "CmdCancel");
        },
        seen);
    Item(window, "mnuO(4)")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0644u);
    EXPECT_EQ(window.attributes.DialogReply, 4);
}

TEST_F(AttributeCommands, WhileAFileOperationRunsPropertiesAndLabelBeep) {
    shell::FM1& window = StartWithFile();
    ClickRow(window, RowOf(window, "a.bmp"));
    // Just the flag is set; no operation really runs.
    session->FileOperationBusy = true;
    const int before = handles.sounds->beeps;
    Item(window, "mnuO(4)")->trigger();
    Item(window, "mnuO(3)")->trigger();
    // One beep for each of the two menu items, counted from the value taken before, so earlier
    // beeps do not matter.
    EXPECT_EQ(handles.sounds->beeps, before + 2);
    EXPECT_TRUE(handles.prompter->shown.empty());
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0644u);
}

TEST_F(AttributeCommands, TheAttributeQuestionOpensTheDialogOnItsFileAndKeepsTheSelection) {
    shell::FM1& window = StartWithFile();
    // b.bmp is selected while the question is about a.bmp, which keeps the two sources of a file
    // name apart.
    ClickRow(window, RowOf(window, "b.bmp"));
    ::chmod((tree / "a.bmp").c_str(), 0444);
    // Answers the attribute question with Yes, the reply that leads on to the dialog.
    handles.prompter->replies = {platform::kReplyYes};
    bool seen = false;
    bool readOnlyShown = false;
    WhenDialogShows(
        "frmAttrQky",
        [&](QWidget& dialog) {
            auto* readOnly = dialog.findChild<QCheckBox*>(QStringLiteral("Check3D1(0)"));
            readOnlyShown = readOnly->isChecked();
            // The box starts checked here, so the click gives the write bit back: 0444 becomes
            // 0644.
            readOnly->click();
            Click(dialog, "CmdOK");
        },
        seen);
    const int result =
        info::CheckFileAttributes(true, 0, info::kCheckPath, PathOf("a.bmp"), window.attributes);
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(readOnlyShown);
    EXPECT_EQ(window.attributes.DialogReply, 1);
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0644u);
    EXPECT_EQ(ModeOf(tree / "b.bmp"), 0644u) << "only the file asked about changes";
    // Unlike OK from the Properties item, OK on this path leaves the selection alone.
    EXPECT_EQ(session->selection.SelectedCount, 1);

    // Cancel there is the reply that ends the operation that asked.
    ::chmod((tree / "a.bmp").c_str(), 0444);
    handles.prompter->replies = {platform::kReplyYes};
    WhenDialogShows(
        "frmAttrQky", [](QWidget& dialog) { Click(dialog, "CmdCancel"); }, seen);
    info::CheckFileAttributes(true, 0, info::kCheckPath, PathOf("a.bmp"), window.attributes);
    EXPECT_TRUE(seen);
    EXPECT_EQ(window.attributes.DialogReply, 4);
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0444u);
}

TEST_F(AttributeCommands, TheAttributesPageBoxesActOnTheFileShown) {
    shell::FM1& window = StartWithFile();
    ClickRow(window, RowOf(window, "a.bmp"));
    window.ShowFileInfo(false);
    window.SelectTab(2);
    QCheckBox* readOnly = window.InfoPanel1.Check3D1[0];
    ASSERT_FALSE(readOnly->isChecked());
    // These boxes write at once, with no OK: the mode goes 0644, 0444 and back to 0644 over the
    // two clicks.
    readOnly->click();
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0444u);
    EXPECT_TRUE(readOnly->isChecked());
    readOnly->click();
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0644u);
    EXPECT_FALSE(readOnly->isChecked());

    // Where the file system cannot store the bits this part is skipped, so the test still passes
    // there.
    if (StoresAttributes()) {
        window.InfoPanel1.Check3D1[3]->click();
        // Compared as a whole value, so a read-only bit left over from the clicks above would fail
        // it too.
        EXPECT_EQ(fs::GetAttributes((tree / "a.bmp").string()).value, fs::kAttrSystem);
        EXPECT_TRUE(window.InfoPanel1.Check3D1[3]->isChecked());
    }

    session->FileOperationBusy = true;
    const int before = handles.sounds->beeps;
    // Qt flips a check box on the click itself, so the window has to set it back when the change
    // is refused.
    readOnly->click();
    EXPECT_EQ(handles.sounds->beeps, before + 1);
    EXPECT_FALSE(readOnly->isChecked()) << "the box shows the file, which did not change";
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0644u);

    // A cleared panel describes no file: its boxes change nothing.
    session->FileOperationBusy = false;
    window.ClearFileInfo();
    readOnly->click();
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0644u);
    EXPECT_FALSE(readOnly->isChecked());
}

TEST_F(AttributeCommands, TheBoxesActOnTheDescribedFileNotOnTheLastOneChecked) {
    shell::FM1& window = StartWithFile();
    ClickRow(window, RowOf(window, "a.bmp"));
    window.ShowFileInfo(false);
    // A file operation asked about another file in between.
    info::CheckFileAttributes(false, 0, info::kCheckPath, PathOf("b.bmp"), window.attributes);
    info::AttributeContext& context = window.attributes;
    // Points the names in the shared context at b.bmp; a box that took its file from there would
    // change the wrong one.
    context.names = info::FileNamesOf(PathOf("b.bmp"));
    window.InfoPanel1.Check3D1[0]->click();
    EXPECT_EQ(ModeOf(tree / "a.bmp"), 0444u);
    EXPECT_EQ(ModeOf(tree / "b.bmp"), 0644u);
}

TEST_F(AttributeCommands, ARefusedBoxShowsTheFileErrorAndComesBack) {
    shell::FM1& window = StartWithFile();
    // The leading dot is what makes this file hidden, so the box starts checked and cannot be
    // cleared by changing attributes.
    home.Write("tree/.cover.bmp", fixtures::BmpFile(4, 4, 24));
    // Hidden files must be switched on before the refresh, or the row looked up next would not
    // exist.
    window.SetHiddenShown(true);
    window.RefreshFileList();
    ASSERT_GE(RowOf(window, ".cover.bmp"), 0);
    ClickRow(window, RowOf(window, ".cover.bmp"));
    window.ShowFileInfo(false);
    QCheckBox* hidden = window.InfoPanel1.Check3D1[2];
    ASSERT_TRUE(hidden->isChecked());
    // Emptied so that the single message counted below belongs to the click.
    handles.prompter->shown.clear();
    hidden->click();
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "File access error.");
    EXPECT_EQ(handles.prompter->shown[0].title, "File Error");
    EXPECT_TRUE(hidden->isChecked());
}

// /proc keeps no extended attributes: storing the system bit there is its file error.
TEST_F(AttributeCommands, AFileSystemWithoutExtendedAttributesReportsItsFileError) {
    shell::FM1& window = StartWithFile();
    // Set directly, since the file lies outside the listed directory and has no row to click.
    window.CurrentMediaFile = QByteArrayLiteral("/proc/self/comm");
    window.ShowFileInfo(false);
    ASSERT_TRUE(window.InfoPanel1.InfoShown);
    QCheckBox* system = window.InfoPanel1.Check3D1[3];
    ASSERT_FALSE(system->isChecked());
    handles.prompter->shown.clear();
    system->click();
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "File access error.");
    EXPECT_EQ(handles.prompter->shown[0].title, "File Error");
    EXPECT_FALSE(system->isChecked());
}

TEST_F(AttributeCommands, LabelDiskOnAFixedVolumeSaysWhoChangesIt) {
    shell::FM1& window = StartWithFile();
    // `removable` is not set, and the command treats the volume as a fixed disk.
    fs::Volume fixed;
    fixed.drive = "/";
    fixed.source = "/dev/sda2";
    fixed.fsType = "ext4";
    AnsweringLabelService labels;
    shell::ShowLabelDisk(window, *session, {fixed}, [&]() -> fs::LabelService& { return labels; });
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text,
              "The drive / is a fixed disk.\nIts label is changed with the system's disk tool.");
    EXPECT_EQ(handles.prompter->shown[0].title, "Label Disk");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kInformation);
    // A fixed volume gets the message and nothing is sent to the label service.
    EXPECT_TRUE(labels.requests.empty());
}

TEST_F(AttributeCommands, LabelDiskOnARemovableVolumeSetsTheTypedLabel) {
    shell::FM1& window = StartWithFile();
    fs::Volume stick;
    stick.drive = "/";
    stick.source = "/dev/sdb1";
    stick.fsType = "vfat";
    stick.label = "OLD";
    stick.removable = true;
    AnsweringLabelService labels;
    bool seen = false;
    QString shown;
    WhenDialogShows(
        "frmLabel",
        [&](QWidget& dialog) {
            auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
            // The old label is read before the new text replaces it.
            shown = text->text();
            text->setText(QStringLiteral("HOLIDAY"));
            Click(dialog, "CmdOK");
        },
        seen);
    shell::ShowLabelDisk(window, *session, {stick}, [&]() -> fs::LabelService& { return labels; });
    EXPECT_TRUE(seen);
    EXPECT_EQ(shown, "OLD");
    // Exactly one request, sent to the volume's source and not to its drive path "/".
    EXPECT_EQ(labels.requests, std::vector<std::string>{"/dev/sdb1 HOLIDAY"});
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(AttributeCommands, LabelDiskIsRefusedOnTheNtKindBeforeAnyDriveIsAsked) {
    shell::FM1& window = StartWithFile();
    // Set after the start, so the menu command must look at the kind when it is triggered.
    session->app.WindowsKind = settings::WindowsKind::WinNT;
    QAction* label = Item(window, "mnuO(3)");
    ASSERT_NE(label, nullptr);
    label->trigger();
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "Volume Label not supported for Window NT 3.5");
    // No label dialog is left open behind the message.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace kv
