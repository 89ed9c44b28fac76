/*
 * Builds a fixed-size, caption-less window with the program's title above a loading note, centred
 * on the primary screen.
 */
#include "app/StartWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::app {

StartWindow::StartWindow(const QString& appTitle, int height)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setObjectName("StartWindow");
    setWindowTitle(QString());
    setFixedSize(360, height);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(appTitle, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* note = new QLabel("Loading...", this);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    layout->addWidget(note);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 x 1040 area at the origin, a window 200 high moves to (959, 519) - (179, 99) =
        // (780, 420).
        move(screen->availableGeometry().center() - rect().center());
    }
}

} // namespace kv::app
