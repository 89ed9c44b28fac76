/*
 * Finds a program that shows system information and builds the command line and working directory
 * to start it. Candidates are tried in a fixed order and the first usable one is returned.
 * Programs that only print text are wrapped in a terminal, so they count only when a terminal is
 * found too.
 */
#include "shell/about/SystemInformationProgram.h"

#include "platform/fs/Volumes.h"

#include <sys/stat.h>
#include <unistd.h>

namespace kv::shell {

namespace {

bool IsExecutableFile(const QByteArray& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a program counts. The regular-file test is needed
    // because X_OK also succeeds on directories that may be entered.
    return ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.constData(), X_OK) == 0;
}

QByteArray MountPointOf(const QByteArray& program) {
    const std::string drive = fs::VolumeOf(program.toStdString()).drive;
    return drive.empty() ? QByteArrayLiteral("/") : QByteArray::fromStdString(drive);
}

// The terminal runs the fixed script below with the program as its positional arguments, so
// the program's path is never read as shell text.
QList<QByteArray> InTerminal(const QByteArray& terminal, const QList<QByteArray>& command) {
    // The last "sh" fills $0. Without it the program's path would land there and be missing from
    // "$@". With inxi, $1 is its path and $2 is "-F".
    QList<QByteArray> argv{terminal,
                           QByteArrayLiteral("-e"),
                           QByteArrayLiteral("/bin/sh"),
                           QByteArrayLiteral("-c"),
                           QByteArrayLiteral("\"$@\"; printf '\\nPress Enter to close. '; read "
                                             "answer"),
                           QByteArrayLiteral("sh")};
    argv.append(command);
    return argv;
}

} // namespace

std::optional<QByteArray> FindOnPath(const QByteArray& name, const QByteArray& pathVariable) {
    // A name with a slash could lead out of the directory being searched.
    if (name.isEmpty() || name.contains('/')) {
        return std::nullopt;
    }
    for (const QByteArray& dir : pathVariable.split(':')) {
        if (!dir.startsWith('/')) {
            continue;
        }
        const QByteArray candidate = dir.endsWith('/') ? dir + name : dir + '/' + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<SystemInformationCommand> FindSystemInformationProgram(const QByteArray& pathVariable,
                                                                     const QByteArray& configured) {
    // An empty or relative setting fails the first test and the search goes on to PATH.
    if (configured.startsWith('/') && IsExecutableFile(configured)) {
        return SystemInformationCommand{{configured}, MountPointOf(configured)};
    }
    if (const auto hardinfo = FindOnPath("hardinfo", pathVariable)) {
        return SystemInformationCommand{{*hardinfo}, MountPointOf(*hardinfo)};
    }
    // Looked up before inxi and hwinfo, as neither is of use here without it.
    const auto terminal = FindOnPath("x-terminal-emulator", pathVariable);
    if (!terminal) {
        return std::nullopt;
    }
    if (const auto inxi = FindOnPath("inxi", pathVariable)) {
        // The terminal is argv[0] here, so the working directory comes from its volume and not
        // from that of inxi.
        return SystemInformationCommand{InTerminal(*terminal, {*inxi, "-F"}),
                                        MountPointOf(*terminal)};
    }
    if (const auto hwinfo = FindOnPath("hwinfo", pathVariable)) {
        return SystemInformationCommand{InTerminal(*terminal, {*hwinfo, "--short"}),
                                        MountPointOf(*terminal)};
    }
    return std::nullopt;
}

} // namespace kv::shell
