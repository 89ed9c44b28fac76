/*
 * Decides whether a path can be run as a program and looks up bare names in a search path, both
 * through the same check for executable files. The answer comes from the file system at the moment
 * of the call.
 */
#include "platform/desktop/launch/ProgramFiles.h"

#include <QList>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {

namespace {

bool IsExecutableFile(const QByteArray& path) {
    struct stat st {};
    // Folders need the regular-file test, since for them X_OK means search permission. stat
    // follows links, so a link to a program passes.
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

} // namespace

bool IsProgramFile(const QByteArray& path) {
    if (path.isEmpty() || path.contains('\0') || !IsExecutableFile(path)) {
        return false;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Executable but not readable: only the system can look inside, so it is a program.
        return true;
    }
    char head[4] = {};
    // A file shorter than four bytes leaves zeros behind, and `got` keeps them from counting.
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    const bool elf =
        got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
    const bool script = got >= 2 && head[0] == '#' && head[1] == '!';
    return elf || script;
}

QByteArray FindOnPath(const QByteArray& name, const QByteArray& searchPath) {
    if (name.isEmpty() || name.contains('/') || name.contains('\0')) {
        return {};
    }
    for (const QByteArray& dir : searchPath.split(':')) {
        if (dir.isEmpty() || !dir.startsWith('/')) {
            continue;
        }
        const QByteArray candidate = (dir.endsWith('/') ? dir : dir + '/') + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

QByteArray FindOnPath(const QByteArray& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to two standard folders, but a set and empty one finds nothing.
    return FindOnPath(name, path != nullptr ? QByteArray(path) : QByteArray("/usr/bin:/bin"));
}

} // namespace kv::platform
