/*
 * Hands both requests to free functions and holds no state of its own, so starting a program and
 * opening a document share nothing.
 */
#include "platform/desktop/launch/DesktopProgramStarter.h"

#include "platform/desktop/launch/DefaultApplication.h"
#include "platform/desktop/launch/SpawnProgram.h"

#include <cerrno>

namespace kv::platform {

int DesktopProgramStarter::Start(const QList<QByteArray>& argv, const QByteArray& workingDir) {
    return SpawnInOwnSession(argv, workingDir);
}

int DesktopProgramStarter::OpenWithDefault(const QByteArray& path) {
    // The path goes on as a C string, which an embedded NUL would cut short.
    if (path.isEmpty() || path.contains('\0')) {
        return ENOENT;
    }
    const int result = OpenWithDefaultApplication(path.constData());
    return result == kNoApplicationForType ? kNoDefaultApplication : result;
}

} // namespace kv::platform
