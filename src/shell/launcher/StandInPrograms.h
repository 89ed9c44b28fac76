#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kv::shell {

// The three programs the button bar and the view panel start without a file.
enum class ButtonProgram {
    TextEditor,
    OnLineViewer,
    AudioController,
};

// The stored defaults that name programs of the old system: "notepad.exe", "wordpad.exe",
// "Sndvol32.exe" (in any case).
bool IsOldSystemDefault(const QString& program);

// The programs of this desktop that stand in for a button's program, best first; each is an
// argument vector whose first entry is looked up on PATH.
QList<QList<QByteArray>> StandIns(ButtonProgram button);

// The first stand-in found in the folders of `searchPath`, its program made a full path;
// empty when none is installed.
QList<QByteArray> FindStandIn(ButtonProgram button, const QByteArray& searchPath);

// What the user is told when no stand-in is installed: which kind of program is missing and
// where to choose one.
QString NoStandInMessage(ButtonProgram button);

} // namespace kv::shell
