#pragma once

#include <QByteArray>
#include <QString>

namespace kv::shell {

// Result values of a run: above 31 the program was started; the others are the failures the
// launcher tells in a box titled kCannotRunProgram.
inline constexpr int kRunStarted = 32;
inline constexpr int kNoAssociation = 31;

inline const QString kCannotRunProgram = QStringLiteral("Cannot Run Program");

// The result value of a start that returned `error` (0, an errno, or
// platform::ProgramStarter::kNoDefaultApplication). `path` is what was being started: a file
// missing in a folder that exists is value 2, a folder of the path missing is value 3.
int RunResultOfErrno(int error, const QByteArray& path);

// The message of a result value; empty for a value that counts as success.
QString RunResultMessage(int value);

} // namespace kv::shell
