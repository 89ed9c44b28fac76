/*
 * Checks HoverTips on real Qt widgets. Enter and Leave events sent to the watched widgets change
 * the hovered target, and the next Tick brings the label into line with it. The tests send the
 * events and call Tick themselves, so nothing waits for the mouse or the clock. A button press and
 * turning the tips off are held to more: they must hide the label at once, before any tick.
 */
#include "shell/buttons/HoverTips.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>

using namespace kv::shell;

namespace {

// A window with two watched buttons and a list; the tests tick the tips themselves, the
// timer never fires.
class HoverTipsWindow : public ::testing::Test {
protected:
    HoverTipsWindow() {
        window.resize(400, 200);
        move.setGeometry(10, 10, 28, 26);
        // Reaches from 380 to 408 in a window 400 wide, so a tip lined up with its left edge would
        // run out of the window.
        print.setGeometry(380, 10, 28, 26);
        list.setGeometry(10, 60, 200, 100);
        // SetTipsOn(true) starts this timer; at 24 hours it cannot add a tick to the ones the
        // tests count.
        timer.setInterval(std::chrono::hours(24));
        tips.Watch(move, TipGroup::MainBar, 0);
        tips.Watch(print, TipGroup::MainBar, 6);
        // In a scroll area such as QListWidget the mouse events go to the viewport, not to the
        // list itself.
        tips.WatchList(*list.viewport());
        tips.windowActive = [this] { return active; };
        tips.SetTipsOn(true);
    }

    // sendEvent delivers before it returns, so the new target is in place for the next line.
    static void Send(QWidget& widget, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(&widget, &event);
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            tips.Tick();
        }
    }
    // Empty whenever no tip shows, whatever text the label still holds.
    QString Shown() const { return tips.TipShown() ? tips.Label().text() : QString(); }

    // The window is declared first so that it is destroyed last: the tips go before the widgets
    // they watch, and each child leaves its parent before the window would delete it.
    QWidget window;
    QPushButton move{&window};
    QPushButton print{&window};
    QListWidget list{&window};
    QTimer timer;
    HoverTips tips{window, timer};
    bool active = true;
};

TEST_F(HoverTipsWindow, TheTipOfTheEnteredButtonShowsBelowItAtTheNextTickAndGoesTwelveLater) {
    Send(move, QEvent::Enter);
    EXPECT_EQ(Shown(), "");
    tips.Tick();
    EXPECT_EQ(Shown(), "Move File");
    EXPECT_EQ(tips.Label().parentWidget(), &window);
    EXPECT_EQ(tips.Label().x(), move.x());
    EXPECT_GT(tips.Label().y(), move.geometry().bottom());
    // Twelve idle ticks leave the tip up; the thirteenth takes it away.
    Ticks(12);
    EXPECT_EQ(Shown(), "Move File");
    tips.Tick();
    EXPECT_EQ(Shown(), "");
    Ticks(20);
    EXPECT_EQ(Shown(), "");
}

TEST_F(HoverTipsWindow, ATipNearTheRightEdgeStaysInsideTheWindow) {
    Send(print, QEvent::Enter);
    tips.Tick();
    ASSERT_EQ(Shown(), "Print Image");
    // QRect::right() is the last column inside, 399 at most for a width of 400.
    EXPECT_LE(tips.Label().geometry().right(), window.width() - 1);
    EXPECT_GE(tips.Label().x(), 0);
}

TEST_F(HoverTipsWindow, LeavingTheButtonOrEnteringAListHidesTheTip) {
    Send(move, QEvent::Enter);
    tips.Tick();
    Send(move, QEvent::Leave);
    EXPECT_EQ(tips.Hovered().index, -1);
    tips.Tick();
    EXPECT_EQ(Shown(), "");

    Send(print, QEvent::Enter);
    tips.Tick();
    EXPECT_EQ(Shown(), "Print Image");
    // The mouse goes straight onto the list (its Enter may come before the button's Leave).
    Send(*list.viewport(), QEvent::Enter);
    // This late Leave belongs to a button that is no longer the target, and must change nothing.
    Send(print, QEvent::Leave);
    EXPECT_EQ(tips.Hovered().index, -1);
    tips.Tick();
    EXPECT_EQ(Shown(), "");
}

TEST_F(HoverTipsWindow, AButtonLeftAfterTheNextOneWasEnteredKeepsTheNewTip) {
    Send(move, QEvent::Enter);
    Send(print, QEvent::Enter);
    // Only the Leave of the button that is still hovered may clear the target; here that is
    // already the other one.
    Send(move, QEvent::Leave);
    tips.Tick();
    EXPECT_EQ(Shown(), "Print Image");
}

TEST_F(HoverTipsWindow, AnInactiveWindowShowsNoTip) {
    Send(move, QEvent::Enter);
    tips.Tick();
    ASSERT_EQ(Shown(), "Move File");
    active = false;
    tips.Tick();
    EXPECT_EQ(Shown(), "");
    Send(print, QEvent::Enter);
    Ticks(3);
    EXPECT_EQ(Shown(), "");
}

TEST_F(HoverTipsWindow, PressingAButtonHidesItsTip) {
    Send(move, QEvent::Enter);
    tips.Tick();
    ASSERT_EQ(Shown(), "Move File");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&move, &press);
    EXPECT_EQ(Shown(), "");
    // The mouse has not left the button, yet the next tick must not bring the tip back.
    tips.Tick();
    EXPECT_EQ(Shown(), "");
}

TEST_F(HoverTipsWindow, TipsTurnedOffStopTheTimerHideTheTipAndIgnoreTicks) {
    Send(move, QEvent::Enter);
    tips.Tick();
    ASSERT_EQ(Shown(), "Move File");
    tips.SetTipsOn(false);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(tips.TipsOn());
    EXPECT_EQ(Shown(), "");
    Send(print, QEvent::Enter);
    Ticks(3);
    EXPECT_EQ(Shown(), "");
    // No new Enter follows, so the tip at the next tick depends on the Enter that arrived while
    // the tips were off.
    tips.SetTipsOn(true);
    EXPECT_TRUE(timer.isActive());
    tips.Tick();
    EXPECT_EQ(Shown(), "Print Image");
}

} // namespace
