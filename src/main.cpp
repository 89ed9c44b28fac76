#include "app/InfoMode.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/StartupRules.h"
#include "app/TerminationSignals.h"
#include "common/PathBytes.h"
#include "platform/desktop/Services.h"
#include "platform/media/EngineSounds.h"
#include "shell/FM1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unistd.h>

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

// A file argument as bytes, made absolute against the directory the program started in.
QByteArray AbsoluteArgument(const QByteArray& argument) {
    if (argument.startsWith('/')) {
        return kv::common::CleanPath(argument);
    }
    char here[4096];
    const QByteArray start = ::getcwd(here, sizeof here) ? QByteArray(here) : QByteArray("/");
    return kv::common::CleanPath(start + '/' + argument);
}

} // namespace

int main(int argc, char** argv) {
    // The file names as given, before Qt sees the arguments: a name is bytes, and its decoded
    // text may not name the file.
    QList<QByteArray> rawArguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments.push_back(QByteArray(argv[i]));
    }
    // The information mode needs no display; without one it draws off screen.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--info" && !std::getenv("DISPLAY") &&
            !std::getenv("WAYLAND_DISPLAY")) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName("kestrelvista95");
    QApplication::setQuitOnLastWindowClosed(false);

    const auto line = kv::app::ParseCommandLine(QApplication::arguments(), QDir::currentPath());
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "kestrelvista95: %s\n", qUtf8Printable(line.error));
        std::fprintf(stderr, "usage: kestrelvista95 [--home DIR] [--windows-kind=win31|winnt|"
                             "win95] [--no-effects] [--headless-media] [FILE]\n"
                             "       kestrelvista95 --info FILE...\n");
        return 2;
    }
    if (line.info) {
        QList<QByteArray> files;
        const qsizetype info = rawArguments.indexOf("--info");
        for (qsizetype i = info + 1; i < rawArguments.size(); ++i) {
            files.push_back(AbsoluteArgument(rawArguments[i]));
        }
        return kv::app::RunInfoMode(files, line.headlessMedia, stdout, stderr);
    }

    kv::app::StartOptions options;
    options.programHome = line.home.isEmpty() ? DefaultProgramHome() : line.home;
    options.shareDir = FindShareDir();
    options.windowsKind = line.windowsKind;
    options.commandLineFile = QFile::encodeName(line.file);
    for (const QByteArray& argument : rawArguments) {
        if (!line.file.isEmpty() && !argument.startsWith("--") &&
            QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(argument))) ==
                line.file) {
            options.commandLineFile = AbsoluteArgument(argument);
        }
    }
    options.effects = !line.noEffects;
    options.headlessMedia = line.headlessMedia;
    if (!QDir().mkpath(options.programHome)) {
        std::fprintf(stderr, "kestrelvista95: cannot create the program home %s\n",
                     qUtf8Printable(options.programHome));
        return 1;
    }

    auto services = kv::platform::MakeDesktopServices(options.programHome);
    services.sounds =
        std::make_unique<kv::media::EngineSounds>(options.programHome, options.headlessMedia);
    kv::app::Session session(options, std::move(services));
    kv::app::Program program(session);
    switch (program.StartProgram()) {
    case kv::app::Program::Outcome::DuplicateInstance:
        return 0;
    case kv::app::Program::Outcome::LargeFonts:
    case kv::app::Program::Outcome::LoadProblem:
        return 1;
    case kv::app::Program::Outcome::Running:
        break;
    }
    kv::app::TerminationSignals termination([&program] {
        if (program.MainWindow()) {
            program.MainWindow()->close();
        }
    });
    QApplication::exec();
    return program.SettingsSaved() ? 0 : 1;
}
