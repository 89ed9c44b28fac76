#include "app/StartupAfterFirstPaint.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Events are handled until `done` holds or a generous deadline passes.
bool ProcessEventsUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// Events are handled until `widget` has been painted.
class PaintSeen final : public QObject {
public:
    explicit PaintSeen(QWidget& widget) { widget.installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        seen = seen || event->type() == QEvent::Paint;
        return false;
    }
};

// A named top-level window with a child, shown.
struct ShownWindow {
    explicit ShownWindow(const char* name) {
        window.setObjectName(name);
        window.resize(120, 80);
        new QLabel(QStringLiteral("child"), &window);
        window.show();
    }
    QWidget window;
};

TEST(RunAfterFirstPaint, WaitsForThePaintOfTheNamedWindowAndRunsOnce) {
    int runs = 0;
    kv::app::RunAfterFirstPaint(QStringLiteral("Main"), [&runs] { ++runs; });
    {
        // Another window's paint, and the events after it, leave the work waiting.
        QWidget other;
        other.setObjectName("Other");
        other.resize(120, 80);
        PaintSeen painted(other);
        other.show();
        ASSERT_TRUE(ProcessEventsUntil([&painted] { return painted.seen; }));
        QApplication::processEvents();
        EXPECT_EQ(runs, 0);
    }
    ShownWindow main("Main");
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(ProcessEventsUntil([&runs] { return runs == 1; }));
    PaintSeen again(main.window);
    main.window.repaint();
    ASSERT_TRUE(again.seen);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(ProcessEventsUntilFirstPaint, EndsAtThePaintOfTheNamedWindowOrAtTheLimit) {
    // Another window painting does not end the wait; a window never shown waits the limit.
    QWidget other;
    other.setObjectName("Other");
    other.resize(120, 80);
    other.show();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(kv::app::ProcessEventsUntilFirstPaint(QStringLiteral("Main"), 100));
    EXPECT_GE(clock.elapsed(), 90); // the timer may end up to 5 % early

    // A start waits for its own window only as long as the window takes to be painted.
    clock.restart();
    ShownWindow main("Main");
    PaintSeen painted(main.window);
    EXPECT_TRUE(kv::app::ProcessEventsUntilFirstPaint(QStringLiteral("Main"), 5000));
    EXPECT_TRUE(painted.seen);
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
