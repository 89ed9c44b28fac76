#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace kv::shell {

// How "Sys Info..." starts the machine's system-information program.
struct SystemInformationCommand {
    QList<QByteArray> argv; // argv[0] is an absolute path
    QByteArray workingDir;  // the mount point of the program's volume
};

// The first executable file named `name` in the directories of `pathVariable` (a PATH value;
// empty and relative entries are passed over, so nothing runs from the current directory).
std::optional<QByteArray> FindOnPath(const QByteArray& name, const QByteArray& pathVariable);

// The system-information program of this machine: `configured` when it is an executable file
// (WIN.INI [Microsoft System Info] MSINFO), else hardinfo, which has a window of its own, else
// inxi or hwinfo in x-terminal-emulator, the terminal held open until Enter. Nothing when none
// is installed.
std::optional<SystemInformationCommand> FindSystemInformationProgram(const QByteArray& pathVariable,
                                                                     const QByteArray& configured);

} // namespace kv::shell
