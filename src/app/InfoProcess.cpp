#include "app/InfoProcess.h"

#include "app/InfoMode.h"

#include <cstdio>
#include <cstdlib>

namespace kv::app {

void RunInfoProcess(const QList<QByteArray>& files, bool headlessMedia) {
    // No Qt application is started: the information needs Qt's core library only. What needs
    // a GUI (a picture only a decode describes, a text in a font the table lacks) opens the
    // window module, which starts one off screen unless the user asked for a platform.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int status = RunInfoMode(files, headlessMedia, stdout, stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    // Ending here skips the teardown of what the module may have started (Qt's platform and
    // its font database), which costs a short run more than describing a file.
    std::_Exit(status);
}

} // namespace kv::app
