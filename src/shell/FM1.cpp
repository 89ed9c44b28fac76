#include "shell/FM1.h"

#include "app/Session.h"
#include "common/PathText.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QVBoxLayout>

namespace kv::shell {

QString MainCaption(const QString& appTitle, const QString& currentDir, const QString& filterText) {
    QString dir = currentDir;
    if (!dir.endsWith('/')) {
        dir += '/';
    }
    return appTitle + " - " + common::ShortenPath(dir) + filterText;
}

FM1::FM1(app::Session& session) : session_(session), client_(new QWidget(this)) {
    setObjectName("FM1");
    setCentralWidget(client_);
    client_->setObjectName("FM1Client");
    Combo1.setParent(client_);
    Combo1.setObjectName("Combo1");
    Combo2.setParent(client_);
    Combo2.setObjectName("Combo2");
    Combo2.hide();
    const int intervals[5] = {500, 400, 125, 1000, 50};
    for (int i = 0; i < 5; ++i) {
        timers[static_cast<std::size_t>(i)].setObjectName(QString("Timer%1").arg(i + 1));
        timers[static_cast<std::size_t>(i)].setInterval(intervals[i]);
    }
    menuBar()->setObjectName("FM1MenuBar");
}

void FM1::ApplyLayoutHeight() {
    client_->setFixedSize(640, LayoutClientHeight());
    adjustSize();
    setFixedSize(sizeHint());
}

void FM1::Form_Load() {
    auto& settings = session_.settings;
    settings.LoadMainSettings(session_.app.WindowsDir);
    session_.mediaTypes.BuildMediaTypeTable();

    Combo1.clear();
    Combo1.addItem(kAllMultiMediaElements, 0);
    Combo1.setCurrentIndex(0);

    // A start directory that is gone is silently replaced by the Windows directory.
    QString start = settings.lp;
    if (!QFileInfo(start).isDir()) {
        start = session_.app.WindowsDir;
    }
    start = QDir::cleanPath(start);
    session_.currentDir = start.endsWith('/') ? start : start + '/';

    UpdateMainCaption();
    ApplyLayoutHeight();
    move(settings.init.windowLeft, settings.init.windowTop);
}

void FM1::ApplyLoadedSettings() {
    const auto& table = session_.mediaTypes;
    Combo2.clear();
    Combo2.addItem("(Default)", 0);
    for (int i = 1; i <= 23; ++i) {
        Combo2.addItem(table.ShortCode(i), i);
    }
    Combo1.clear();
    Combo1.addItem(kAllMultiMediaElements, 0);
    for (int i = 1; i <= table.MediaTypeCount(); ++i) {
        Combo1.addItem(table.Caption(i), i);
    }
    Combo1.setCurrentIndex(0);
    Timer4.setSingleShot(false);
    if (session_.settings.init.hoverTips == 1) {
        Timer4.start();
    }
}

void FM1::UpdateMainCaption() {
    const int row = Combo1.currentIndex() < 0 ? 0 : Combo1.currentData().toInt();
    setWindowTitle(MainCaption(session_.app.AppTitle, session_.currentDir,
                               session_.mediaTypes.FilterCaption(row)));
}

void FM1::SelectSingleFile(const QString& path) {
    setWindowTitle(session_.app.AppTitle + " - " + common::ShortenPath(path));
}

void FM1::closeEvent(QCloseEvent* event) {
    if (!unloaded_) {
        unloaded_ = true;
        if (onUnload) {
            onUnload();
        }
    }
    event->accept();
}

} // namespace kv::shell
