#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;

namespace kv::app {
class Session;
}
namespace kv::settings {
class Store;
}

namespace kv::shell {

// Runs `path` as its type's program says: the program chosen for type `typeIndex` (a row of
// the media-type table; 0 is "(Default)") with the file's absolute path as its one argument,
// else the path itself when it is a program, else the desktop's default application for the
// file. A failure is told in a box titled "Cannot Run Program". Returns the result value:
// above 31 when the program was started, else the value of the message shown.
int RunFile(app::Session& session, const QByteArray& path, int typeIndex);

// The buttons' programs, run without a file. The stored defaults "notepad.exe", "wordpad.exe"
// and "Sndvol32.exe" run the nearest program of this desktop found on PATH.
void RunTextEditor(app::Session& session);
// Beeps when no on-line viewer is set.
void RunOnLineViewer(app::Session& session);
void RunAudioController(app::Session& session);

// One item of the Program menu.
struct UserProgram {
    QString caption;
    QByteArray program;
};

// The Program menu's items, in the order of [PROGRAM].
QList<UserProgram> UserPrograms(const settings::Store& store);
void RunUserProgram(app::Session& session, const UserProgram& program);

// "Open File As...": the user picks a type from the "(Default)" and type-code list, and the
// file is run as that type.
void OpenFileAs(app::Session& session, const QByteArray& path, QWidget* parent);

} // namespace kv::shell
