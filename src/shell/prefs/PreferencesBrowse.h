#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace kv::shell {

enum class BrowseKind {
    Program,    // title "Programs": files with an execute bit, or all files
    Background, // title "Background Options": pictures, or all files
};

// A program is a regular file (or a link to one) with an execute bit that this user may run.
bool IsProgramFile(const QByteArray& path);

// The file the user chose, or an empty text when the dialog was cancelled. `start` is the
// value the field holds. The settings file holds text, so a chosen name that does not read as
// text is refused with a message and nothing is returned.
using BrowseFunction =
    std::function<QString(QWidget* parent, BrowseKind kind, const QString& start)>;
QString BrowseWithFileDialog(QWidget* parent, BrowseKind kind, const QString& start);

} // namespace kv::shell
