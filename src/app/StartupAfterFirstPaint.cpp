#include "app/StartupAfterFirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace kv::app {

namespace {

// True for a paint of a widget of the top-level window named `windowName`.
bool PaintsWindow(QObject* watched, const QEvent* event, const QString& windowName) {
    if (event->type() != QEvent::Paint) {
        return false;
    }
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window()->objectName() == windowName;
}

class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QString windowName, std::function<void()> work)
        : QObject(qApp), windowName_(std::move(windowName)), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && PaintsWindow(watched, event, windowName_)) {
            seen_ = true;
            qApp->removeEventFilter(this);
            // After this paint's flush to the window.
            QTimer::singleShot(0, this, [this] {
                work_();
                deleteLater();
            });
        }
        return false;
    }

private:
    QString windowName_;
    std::function<void()> work_;
    bool seen_ = false;
};

// Ends `loop` after the first paint of the named window.
class FirstPaintWait final : public QObject {
public:
    FirstPaintWait(QString windowName, QEventLoop& loop)
        : windowName_(std::move(windowName)), loop_(loop) {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWait() override { qApp->removeEventFilter(this); }
    bool Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && PaintsWindow(watched, event, windowName_)) {
            painted_ = true;
            // Queued, so that the paint is done and flushed when the loop ends.
            QMetaObject::invokeMethod(&loop_, &QEventLoop::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString windowName_;
    QEventLoop& loop_;
    bool painted_ = false;
};

} // namespace

bool ProcessEventsUntilFirstPaint(const QString& windowName, int limitMs) {
    QEventLoop loop;
    const FirstPaintWait wait(windowName, loop);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    loop.exec();
    // What the paint queued (its reports among them) runs before the start goes on.
    QApplication::processEvents();
    return wait.Painted();
}

void RunAfterFirstPaint(const QString& windowName, std::function<void()> work) {
    qApp->installEventFilter(new AfterFirstPaint(windowName, std::move(work)));
}

} // namespace kv::app
