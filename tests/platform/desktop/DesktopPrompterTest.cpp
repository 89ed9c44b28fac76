/*
 * Checks which window the desktop prompter takes as the parent of a message box, and where the box
 * lands. The prompter call blocks until the box is answered, so a timer is queued first; its
 * callback runs in the box's own event loop, notes parent and centre, and clicks OK to let the
 * call return. The fixture shows two windows and gives the focus to the one that is not the main
 * window.
 */
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/Services.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;

namespace {

struct SeenBox {
    QWidget* parent = nullptr;
    QPoint centre;
};

// Shows a message box through the desktop prompter and answers it as soon as it is up.
SeenBox ShowAndAnswer(platform::Prompter& prompter) {
    SeenBox seen;
    // Has to be queued before the prompter call below, which does not return until the box is
    // answered. The callback may write to the local by reference because this function is still
    // waiting then.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        seen.parent = box->parentWidget();
        seen.centre = box->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(prompter.MessageBox("Something to say.", platform::kInformation, "Kestrelvista 95"),
              platform::kReplyOk);
    return seen;
}

class DesktopPrompter : public ::testing::Test {
protected:
    void SetUp() override {
        services = platform::MakeDesktopServices(QString::fromStdString(home.path().string()));
        // A main window in the top-left quarter of the screen, and another window that has the
        // focus, as when a player window was clicked last.
        main.setWindowTitle("main");
        main.setGeometry(20, 40, 360, 240);
        main.show();
        other.setWindowTitle("other");
        other.setGeometry(420, 300, 200, 100);
        other.show();
        // With the focus elsewhere, a box that merely took the active window would not pass for
        // one that belongs to main.
        QApplication::setActiveWindow(&other);
        QApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the windows go first and the directory last.
    test::TestDir home;
    platform::Services services;
    QMainWindow main;
    QWidget other;
};

} // namespace

TEST_F(DesktopPrompter, ABoxBelongsToTheMainWindowAndIsCentredOnIt) {
    services.prompter->SetMainWindow(&main);
    const SeenBox seen = ShowAndAnswer(*services.prompter);
    EXPECT_EQ(seen.parent, &main);
    const QPoint centre = main.frameGeometry().center();
    // The horizontal and vertical distances are added, so a box 3 pixels right and 1 pixel down
    // still passes.
    EXPECT_LE((seen.centre - centre).manhattanLength(), 4)
        << seen.centre.x() << "," << seen.centre.y() << " against " << centre.x() << ","
        << centre.y();
}

TEST_F(DesktopPrompter, ABoxStandsOverAnOpenDialog) {
    services.prompter->SetMainWindow(&main);
    QDialog dialog(&main);
    dialog.setGeometry(100, 100, 300, 200);
    SeenBox seen;
    // Two event loops nest here: exec() runs this callback, which opens the box over the dialog.
    // Only when the box is answered does accept() end the outer loop.
    QTimer::singleShot(0, [&] {
        seen = ShowAndAnswer(*services.prompter);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(seen.parent, &dialog);
}

TEST_F(DesktopPrompter, WithoutAMainWindowTheBoxTakesTheActiveWindow) {
    ASSERT_EQ(QApplication::activeWindow(), &other);
    const SeenBox seen = ShowAndAnswer(*services.prompter);
    EXPECT_EQ(seen.parent, &other);
}
