/*
 * Checks which media types are offered for opening a file, and the modal dialog that runs the file
 * with the program set for the chosen type. The dialog call blocks, so a test first queues its
 * answer on the event loop and then makes the call, whose own loop delivers the answer. Outcomes
 * are read from the scripted services and from the type the dialog showed first.
 */
#include "LauncherSession.h"
#include "shell/launcher/Launcher.h"
#include "shell/launcher/OpenFileAsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kv::test {
namespace {

// Used both as an index into the choices and as the row a program is stored under; the two agree
// because "(Default)" holds index 0.
constexpr int kBmpRow = 2;

TEST(OpenAsChoices, AreTheDefaultAndEveryTypeButAllFiles) {
    const shell::MediaTypeTable table;
    const auto choices = shell::OpenAsChoices(table);
    ASSERT_EQ(choices.size(), table.MediaTypeCount());
    EXPECT_EQ(choices.front(), (std::pair<QString, int>{"(Default)", 0}));
    EXPECT_EQ(choices[1], (std::pair<QString, int>{"AVI", 1}));
    EXPECT_EQ(choices[kBmpRow], (std::pair<QString, int>{"BMP", kBmpRow}));
    EXPECT_EQ(choices.back().first, "WEBP");
    for (const auto& [text, row] : choices) {
        EXPECT_NE(text, "*.*");
    }
}

class OpenFileAs : public LauncherSession {
protected:
    // Answers the dialog once it is open: picks `code` and presses `button`.
    void AnswerWith(const QString& code, const char* button) {
        // The zero timer fires only when an event loop runs, which is inside the dialog. By then
        // this function has returned, so the arguments are captured by value.
        QTimer::singleShot(0, [this, code, button] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), "OpenFileAs");
            auto* types = dialog->findChild<QComboBox*>("CboType");
            ASSERT_NE(types, nullptr);
            // Read before the selection changes, since this is the type the dialog itself
            // proposed.
            startingType = types->currentText();
            types->setCurrentIndex(types->findText(code));
            dialog->findChild<QPushButton*>(button)->click();
        });
    }
    QString startingType;
};

TEST_F(OpenFileAs, RunsTheFileAsTheChosenType) {
    const auto viewer = Executable("viewer", "#!/bin/sh\n");
    ChooseProgram(kBmpRow, B(viewer));
    const auto file = home.Write("photo.jpeg", "\xff\xd8");

    AnswerWith("BMP", "CmdOK");
    shell::OpenFileAs(*session, B(file), nullptr);
    // The dialog proposes JPG for ".jpeg", yet the viewer stored for BMP must run: the choice
    // outranks the extension.
    EXPECT_EQ(startingType, "JPG");
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, (QList<QByteArray>{B(viewer), B(file)}));
}

TEST_F(OpenFileAs, FOneShowsItsTopic) {
    const auto file = home.Write("a.bmp", "BM");
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog->findChild<QComboBox*>("CboType"), Qt::Key_F1);
        dialog->findChild<QPushButton*>("CmdCancel")->click();
    });
    // Returns only because the queued step ends by pressing Cancel.
    shell::OpenFileAs(*session, B(file), nullptr);
    EXPECT_EQ(handles.help->asked, QStringList{"topic 1112"});
}

TEST_F(OpenFileAs, TheDefaultOpensWithTheDesktopAndCancelRunsNothing) {
    ChooseProgram(kBmpRow, B(Executable("viewer", "#!/bin/sh\n")));
    const auto file = home.Write("a.bmp", "BM");

    AnswerWith("BMP", "CmdCancel");
    shell::OpenFileAs(*session, B(file), nullptr);
    EXPECT_EQ(startingType, "BMP");
    EXPECT_TRUE(handles.starter->started.empty());
    EXPECT_TRUE(handles.starter->opened.isEmpty());

    AnswerWith("(Default)", "CmdOK");
    shell::OpenFileAs(*session, B(file), nullptr);
    EXPECT_TRUE(handles.starter->started.empty());
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});
}

} // namespace
} // namespace kv::test
