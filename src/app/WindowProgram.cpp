#include "app/WindowProgram.h"

#include "app/FirstPaintReport.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/StartupAfterFirstPaint.h"
#include "app/TerminationSignals.h"
#include "platform/desktop/Services.h"
#include "platform/desktop/threads/PooledThreads.h"
#include "platform/media/EngineSounds.h"
#include "shell/FM1.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

namespace kv::app {

namespace {

QString DefaultProgramHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/kestrelvista95";
}

// Help and pictures: share/ beside the program in a build tree, ../share when installed.
QString FindShareDir() {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {bin.filePath("share/kestrelvista95"), bin.filePath("../share/kestrelvista95")}) {
        if (QDir(candidate).exists()) {
            return QDir::cleanPath(candidate);
        }
    }
    return QDir::cleanPath(bin.filePath("share/kestrelvista95"));
}

} // namespace

int RunWindowProgram(const CommandLine& line, char* programName) {
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication application(qtArgc, qtArgv);
    // Goes after the windows and before the application.
    const kv::platform::PooledThreadsEnd pooledThreadsEnd;
    QApplication::setApplicationName("kestrelvista95");
    // The menu entry this program was started from, and its icon from the desktop's theme; the
    // theme is searched once the main window is painted, as the search costs a start noticeably.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrelvista.kestrelvista95"));
    RunAfterFirstPaint(QStringLiteral("FM1"), [] {
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kestrelvista95")));
    });
    QApplication::setQuitOnLastWindowClosed(false);

    StartOptions options;
    options.programHome = line.home.isEmpty() ? DefaultProgramHome() : line.home;
    options.shareDir = FindShareDir();
    options.windowsKind = line.windowsKind;
    options.commandLineFiles = line.files;
    options.effects = !line.noEffects;
    options.headlessMedia = line.headlessMedia;
    options.connectSessionBusAhead = true;
    if (!QDir().mkpath(options.programHome)) {
        std::fprintf(stderr, "kestrelvista95: cannot create the program home %s\n",
                     qUtf8Printable(options.programHome));
        return 1;
    }

    auto services = kv::platform::MakeDesktopServices(options.programHome);
    services.sounds =
        std::make_unique<kv::media::EngineSounds>(options.programHome, options.headlessMedia);
    Session session(options, std::move(services));
    Program program(session);
    // Taken before the start, so that a kill while the program starts still ends it in order,
    // settings saved, as soon as its window is up.
    bool running = false;
    bool endRequested = false;
    TerminationSignals termination([&] {
        if (running && program.MainWindow()) {
            program.MainWindow()->close();
        } else {
            endRequested = true;
        }
    });
    ReportFirstPaintWhenAsked();
    switch (program.StartProgram()) {
    case Program::Outcome::DuplicateInstance:
        return 0;
    case Program::Outcome::LargeFonts:
    case Program::Outcome::LoadProblem:
        return 1;
    case Program::Outcome::Running:
        break;
    }
    running = true;
    if (endRequested) {
        QTimer::singleShot(0, program.MainWindow(), [&program] { program.MainWindow()->close(); });
    }
    QApplication::exec();
    return program.SettingsSaved() ? 0 : 1;
}

} // namespace kv::app
