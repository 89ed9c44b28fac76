#include "app/CommandLine.h"
#include "app/InfoProcess.h"
#include "app/WindowModule.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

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

// The program itself holds the command line and the information mode, which need Qt's core
// library only; the window program is opened from its module.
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
        kv::app::RunInfoProcess(line.infoFiles, line.headlessMedia);
    }
    QString error;
    const kv::app::WindowEntryPoints* window = kv::app::WindowModule(&error);
    if (!window) {
        std::fprintf(stderr, "kestrelvista95: cannot open the window program: %s\n",
                     qUtf8Printable(error));
        return 1;
    }
    if (line.batch) {
        return window->runBatchCommand(line);
    }
    return window->runWindowProgram(line, argv[0]);
}
