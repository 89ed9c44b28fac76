/*
 * Runs the started program's real window through resizing, layout switches, maximising and
 * restarts with stored sizes. The tests measure the client area, resize it through ResizeClient,
 * and read the outcome from the controls, from the session's settings or from the INI file written
 * on exit. Stored values have to be passed to Start, because the window takes its size and
 * position from them as it opens. Both layouts share one width, and each has a height of its own.
 */
#include "settings/InitOptions.h"
#include "shell/StartedProgram.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A started program whose VI95.INI holds the given [MAIN] lines.
class MainWindowSize : public test::StartedProgram {
protected:
    static QSize Client(shell::FM1& window) { return window.centralWidget()->size(); }

    // Resizes the window so that its client area below the menu bar and the toolbar is
    // `client`.
    static void ResizeClient(shell::FM1& window, QSize client) {
        // The height above the client area is measured rather than assumed, since the menu bar and
        // the toolbar depend on font and style. Nothing stands beside the client, so the width
        // needs no such correction.
        const int above = window.height() - Client(window).height();
        window.resize(client.width(), client.height() + above);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(MainWindowSize, TheTreeAndTheFileListTakeTheExtraRoomAndThePreviewKeepsItsSize) {
    shell::FM1& window = Start();
    EXPECT_EQ(Client(window), QSize(640, 291));
    EXPECT_EQ(window.minimumSize().width(), 640);
    ResizeClient(window, {730, 391});
    ASSERT_EQ(Client(window), QSize(730, 391));
    // 90 extra columns give Dir1 30 and the file list 60; all 100 extra rows go to the browser in
    // the compact layout.
    EXPECT_EQ(window.Dir1.geometry(), QRect(6, 34, 228, 272));
    EXPECT_EQ(window.File1.size(), QSize(284, 300));
    EXPECT_EQ(window.Combo1.geometry(), QRect(238, 314, 290, 24));
    EXPECT_EQ(window.PanPreview.geometry(), QRect(542, 6, 174, 148));
    EXPECT_EQ(window.CmdLaunch.size(), QSize(84, 26));
    EXPECT_EQ(window.DriveSize.geometry().right(), 730 - 7);
    // Smaller than the layout's start is refused by the minimum size.
    ResizeClient(window, {500, 200});
    EXPECT_EQ(Client(window), QSize(640, 291));
}

TEST_F(MainWindowSize, TheLayoutSwitchKeepsTheWidthAndGivesEachLayoutItsOwnHeight) {
    shell::FM1& window = Start();
    ResizeClient(window, {760, 400});
    window.mnuExpand->trigger();
    ASSERT_TRUE(window.ExpandedLayout());
    // The expanded layout has not been sized yet, so it opens with its starting height of 442 at
    // the width chosen in the compact one.
    EXPECT_EQ(Client(window), QSize(760, 442));
    EXPECT_EQ(window.PanTab[1].geometry(), QRect(6, 316, 748, 122));
    ResizeClient(window, {780, 520});
    // Of the 78 rows above the start, 39 push the page down from 316 to 355 and 39 raise its
    // height from 122 to 161.
    EXPECT_EQ(window.PanTab[1].geometry(), QRect(6, 355, 768, 161));
    window.mnuExpand->trigger();
    EXPECT_EQ(Client(window), QSize(780, 400));
    window.mnuExpand->trigger();
    EXPECT_EQ(Client(window), QSize(780, 520));
    // The fields are width, compact height, expanded height and maximized. The session's settings
    // are already up to date here, before the window closes.
    EXPECT_EQ(session->settings.windowSize, (settings::WindowSize{780, 400, 520, false}));
}

TEST_F(MainWindowSize, StoredSizesComeBackAndTheNewOnesAreSavedOnExit) {
    shell::FM1& window =
        Start("WindowWidth=700\nCompactHeight=350\nExpandedHeight=480\nWindowMaximized=0\n");
    EXPECT_EQ(Client(window), QSize(700, 350));
    window.mnuExpand->trigger();
    EXPECT_EQ(Client(window), QSize(700, 480));
    ResizeClient(window, {720, 470});
    // Closing the window ends the program and saves the settings, so the file may be read only
    // after this.
    window.close();
    ASSERT_TRUE(program->SettingsSaved());
    const std::string ini = home.Read("VI95.INI");
    EXPECT_NE(ini.find("WindowWidth=720\n"), std::string::npos) << ini;
    // The line break in the search text makes the whole value count, so 3500 would not pass for
    // 350. The compact height stays as loaded because only the expanded layout was resized.
    EXPECT_NE(ini.find("CompactHeight=350\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("ExpandedHeight=470\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("WindowMaximized=0\n"), std::string::npos) << ini;
}

TEST_F(MainWindowSize, AStoredSizeLargerThanTheScreenShrinksToIt) {
    shell::FM1& window = Start("WindowWidth=20000\nCompactHeight=20000\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GE(Client(window).width(), 640);
    EXPECT_LE(Client(window).width(), screen.width());
    // Strictly less than the screen, because the menu bar and the toolbar need part of its height.
    EXPECT_LT(Client(window).height(), screen.height());
}

TEST_F(MainWindowSize, APositionOffEveryScreenIsBroughtOntoTheScreen) {
    settings::InitOptions init;
    const QString text = settings::BuildInitString(init, {true, 90000, 90000});
    shell::FM1& window = Start("Init=" + text.toStdString() + "\n");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect where = window.frameGeometry();
    EXPECT_TRUE(screen.contains(where.topLeft())) << where.x() << "," << where.y();
    // The frame is measured, not only the client area, so the title bar and borders have to be on
    // the screen too.
    EXPECT_LE(where.right(), screen.right());
    EXPECT_LE(where.bottom(), screen.bottom());
}

TEST_F(MainWindowSize, APositionOnTheScreenStays) {
    settings::InitOptions init;
    const QString text = settings::BuildInitString(init, {true, 40, 30});
    shell::FM1& window = Start("Init=" + text.toStdString() + "\n");
    // The position is stored top first and left second, so 40, 30 comes back as x = 30 and y = 40.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(30, 40));
}

TEST_F(MainWindowSize, AMaximisedWindowKeepsTheSizesTheUserGaveTheNormalOne) {
    shell::FM1& window = Start();
    ResizeClient(window, {700, 350});
    window.mnuExpand->trigger();
    ResizeClient(window, {700, 520});
    window.mnuExpand->trigger();
    ASSERT_EQ(Client(window), QSize(700, 350));
    window.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(window.isMaximized());
    // Maximising sets the flag only. If the maximised size were remembered, the window would have
    // no normal size to go back to.
    EXPECT_EQ(session->settings.windowSize, (settings::WindowSize{700, 350, 520, true}));
    // The layout switch rearranges a maximised window without resizing it.
    const QSize maximised = Client(window);
    window.mnuExpand->trigger();
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(Client(window), maximised);
    // The page ends 4 rows above the client's edge, the same margin as in a normal window.
    EXPECT_EQ(window.PanTab[1].geometry().bottom(), maximised.height() - 5);
    // Restored, it takes the expanded layout's own size.
    window.showNormal();
    QApplication::processEvents();
    QApplication::processEvents();
    // The window was compact when it was maximised, so its earlier size of 700 x 350 would be
    // wrong here; the switch made in between has to decide.
    EXPECT_EQ(Client(window), QSize(700, 520));
    EXPECT_EQ(session->settings.windowSize, (settings::WindowSize{700, 350, 520, false}));
}
