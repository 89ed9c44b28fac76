/*
 * Checks the growing rectangles drawn before a window appears, and the lock that lets one instance
 * run per home folder. The rectangles are plain arithmetic and are compared exactly. The lock
 * tests play both the running instance and later starts in one process, so the test itself must
 * run the event loop before the first instance's callbacks can be expected.
 */
#include "platform/desktop/WindowEffect.h"

#include "platform/desktop/DesktopInstanceLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace kv::platform;

TEST(WindowEffect, RectanglesGrowFromTheCentreToTheWholeWindow) {
    const QRect window(100, 50, 640, 331);
    const auto steps = EffectRectangles(window, 30);
    ASSERT_EQ(steps.size(), 30u);
    EXPECT_EQ(steps.back(), window);
    // Step 1 of 30: 640/30 = 21.33 -> 21, 331/30 = 11.03 -> 11, centred.
    EXPECT_EQ(steps.front().size(), QSize(21, 11));
    EXPECT_NEAR(steps.front().center().x(), window.center().x(), 1);
    EXPECT_NEAR(steps.front().center().y(), window.center().y(), 1);
    // Growth may stall for a step through rounding but must not reverse, and no step may reach
    // outside the window.
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i].width(), steps[i - 1].width());
        EXPECT_TRUE(window.contains(steps[i]));
    }
    // 45 / 2 = 22.5 rounds up.
    EXPECT_EQ(EffectRectangles(QRect(0, 0, 45, 45), 2).front().width(), 23);
    EXPECT_TRUE(EffectRectangles(window, 0).empty());
}

TEST(WindowEffect, ShowsTheWindowAfterTheEffect) {
    QWidget window;
    window.resize(200, 100);
    // Only the last argument differs between the two calls. Either way the window must be visible
    // on return, before events are processed here.
    EXPECT_EQ(ShowWithEffect(&window, 20, false, true), 0);
    EXPECT_TRUE(window.isVisible());
    QWidget plain;
    ShowWithEffect(&plain, 20, false, false);
    EXPECT_TRUE(plain.isVisible());
}

TEST(InstanceLock, ASecondLockOnTheSameHomeIsRefusedAndActivatesTheFirst) {
    QTemporaryDir home;
    QTemporaryDir otherHome;
    DesktopInstanceLock first(home.path());
    ASSERT_TRUE(first.Acquire());
    int activations = 0;
    first.onActivate = [&] { ++activations; };

    DesktopInstanceLock second(home.path());
    EXPECT_FALSE(second.Acquire());
    EXPECT_TRUE(second.ActivateOther({}));
    QElapsedTimer waited;
    waited.start();
    // The message reaches the first instance through this thread's event loop. The limit of five
    // seconds turns a lost message into a failed check instead of a hang.
    while (activations == 0 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(activations, 1);

    // Another program home is another instance.
    DesktopInstanceLock elsewhere(otherHome.path());
    EXPECT_TRUE(elsewhere.Acquire());
    EXPECT_NE(InstanceServerName(home.path()), InstanceServerName(otherHome.path()));
}

TEST(InstanceLock, LaterStartsHandTheirFilesOverAsBytesEachStartAtOnce) {
    QTemporaryDir home;
    DesktopInstanceLock first(home.path());
    ASSERT_TRUE(first.Acquire());
    QStringList order;
    QList<QList<QByteArray>> received;
    first.onActivate = [&] { order << "activate"; };
    first.onFilesForwarded = [&](const QList<QByteArray>& files) {
        order << "select";
        received << files;
    };
    // Not text, with a line end and a space in it: each byte must arrive as it was.
    const QByteArray odd("/tmp/caf\xE9 two\nlines.bmp");
    const QByteArray plain("/pictures/B.Bmp");
    const QByteArray third("/pictures/c.wav");
    const QList<QList<QByteArray>> starts{{odd}, {plain, third, odd}};
    for (const QList<QByteArray>& files : starts) {
        // Each later start is destroyed before the loop below runs, so its message must outlive
        // the sender.
        DesktopInstanceLock later(home.path());
        EXPECT_FALSE(later.Acquire());
        EXPECT_TRUE(later.ActivateOther(files));
    }
    QElapsedTimer waited;
    waited.start();
    // Waiting for the files is enough, since each start's activation is expected before its
    // selection.
    while (received.size() < 2 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Two starts give two separate lists in their original order; they are not merged, and the
    // repeated file stays.
    EXPECT_EQ(received, starts);
    EXPECT_EQ(order, (QStringList{"activate", "select", "activate", "select"}));
}
