#include "app/InfoProcess.h"

#include "app/InfoMode.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace kv::app {

void RunInfoProcess(const QList<QByteArray>& files, bool headlessMedia, char* programName) {
    // Off screen unless the user asked for a platform: the controls are treated as shown and
    // a display connection would only cost time.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName("kestrelvista95");
    const int status = RunInfoMode(files, headlessMedia, stdout, stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    // Ending here skips the teardown of Qt's platform: its font database would set up the
    // whole font configuration only to take it down again, which costs a short run more than
    // describing a file.
    std::_Exit(status);
}

} // namespace kv::app
