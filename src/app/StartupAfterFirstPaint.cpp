#include "app/StartupAfterFirstPaint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kv::app {

namespace {

class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QString windowName, std::function<void()> work)
        : QObject(qApp), windowName_(std::move(windowName)), work_(std::move(work)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->objectName() == windowName_) {
                seen_ = true;
                qApp->removeEventFilter(this);
                // After this paint's flush to the window.
                QTimer::singleShot(0, this, [this] {
                    work_();
                    deleteLater();
                });
            }
        }
        return false;
    }

private:
    QString windowName_;
    std::function<void()> work_;
    bool seen_ = false;
};

} // namespace

void RunAfterFirstPaint(const QString& windowName, std::function<void()> work) {
    qApp->installEventFilter(new AfterFirstPaint(windowName, std::move(work)));
}

} // namespace kv::app
