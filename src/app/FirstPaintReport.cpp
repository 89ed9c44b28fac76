/*
 * Writes one time stamp to a file descriptor after the window named FM1 is first painted. An
 * environment variable switches this on, and a filter on the application object then watches the
 * events until that paint. The application has to exist before the filter is set; after the report
 * the filter removes and deletes itself.
 */
#include "app/FirstPaintReport.h"

#include "common/MonotonicStamp.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace kv::app {

namespace {

class FirstPaintReporter final : public QObject {
public:
    explicit FirstPaintReporter(int fd) : QObject(qApp), fd_(fd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->objectName() == QLatin1String("FM1")) {
                // Set before the timer runs, so a second paint arriving in between does not queue
                // another report.
                reported_ = true;
                // After this paint's flush to the window.
                QTimer::singleShot(0, this, [this] { Report(); });
            }
        }
        return false;
    }

private:
    void Report() {
        common::WriteMonotonicStampAndClose(fd_, "kestrelvista95: first paint report");
        qApp->removeEventFilter(this);
        deleteLater();
    }

    int fd_;
    bool reported_ = false;
};

} // namespace

void ReportFirstPaintWhenAsked() {
    const char* value = std::getenv("KV_FIRST_PAINT_FD");
    if (!value || !*value) {
        return;
    }
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 10);
    // The whole text has to be a number: "12x" is refused. A number too large for long comes back
    // as the largest long and fails the upper limit.
    if (*end != '\0' || fd < 0 || fd > 1'000'000) {
        return;
    }
    qApp->installEventFilter(new FirstPaintReporter(static_cast<int>(fd)));
}

} // namespace kv::app
