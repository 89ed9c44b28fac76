// The smallest Qt Widgets window program, the measure StartupBench puts the program beside: a
// window with a label and a button, shown at once. It reports its first paint as the program
// does (KV_FIRST_PAINT_FD), with the same code path of events.
#include "common/MonotonicStamp.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <memory>

namespace {

class Reporter final : public QObject {
public:
    Reporter(QWidget& window, int fd) : window_(window), fd_(fd) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_ && watched == &window_) {
            reported_ = true;
            QTimer::singleShot(0, this, [this] { Report(); });
        }
        return false;
    }

private:
    void Report() { kv::common::WriteMonotonicStampAndClose(fd_, "first paint report"); }

    QWidget& window_;
    int fd_;
    bool reported_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal window"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("A minimal Qt Widgets window")));
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
    window.resize(320, 200);
    std::unique_ptr<Reporter> reporter;
    if (const char* fd = std::getenv("KV_FIRST_PAINT_FD"); fd && *fd) {
        reporter = std::make_unique<Reporter>(window, std::atoi(fd));
        application.installEventFilter(reporter.get());
    }
    window.show();
    return QApplication::exec();
}
