#include "app/CommandLine.h"
#include "app/InfoProcess.h"
#include "app/Session.h"
#include "app/Startup.h"
#include "app/TerminationSignals.h"
#include "platform/desktop/Services.h"
#include "platform/media/EngineSounds.h"
#include "shell/FM1.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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

// Relative file names are taken from here; a start directory that is gone (removed while the
// shell stood in it) leaves the shell's word for it.
QByteArray StartDirectory() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) {
        return QByteArray(current.c_str());
    }
    const char* shell = std::getenv("PWD");
    return QByteArray(shell && *shell == '/' ? shell : "/");
}

} // namespace

int main(int argc, char** argv) {
    // Our options are read from the raw bytes; Qt gets none, so no file name is ever taken
    // for one of its own options (its settings come from its environment variables).
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.push_back(QByteArray(argv[i]));
    }
    const auto line = kv::app::ParseCommandLine(arguments, StartDirectory());
    if (line.help) {
        std::fputs(kv::app::UsageText().constData(), stdout);
        return 0;
    }
    if (line.version) {
        std::fputs(kv::app::VersionText().constData(), stdout);
        return 0;
    }
    if (!line.error.isEmpty()) {
        std::fprintf(stderr, "kestrelvista95: %s (see kestrelvista95 --help)\n",
                     qUtf8Printable(line.error));
        return 2;
    }
    if (line.info) {
        kv::app::RunInfoProcess(line.infoFiles, line.headlessMedia, argv[0]);
    }
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName("kestrelvista95");
    // The menu entry this program was started from, and its icon from the desktop's theme.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrelvista.kestrelvista95"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("kestrelvista95")));
    QApplication::setQuitOnLastWindowClosed(false);

    kv::app::StartOptions options;
    options.programHome = line.home.isEmpty() ? DefaultProgramHome() : line.home;
    options.shareDir = FindShareDir();
    options.windowsKind = line.windowsKind;
    options.commandLineFiles = line.files;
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
