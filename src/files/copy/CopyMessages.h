#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kv::files {

// "Moving", "Copying" or "Deleting" for the operation "Move", "Copy" or "Delete".
QString VerbOf(const QString& op);

// A path as the dialogs show it: escaped where it is not plain text, then shortened.
QString ShownPath(const QByteArray& path);

// The box for a file that would be copied onto itself (its folder is the target, or the
// target is the same file through a link): OK skips it, Cancel ends the operation.
QString SameFileText(const QString& op, const QByteArray& item, const QByteArray& targetDir);
QString SameFileTitle(const QString& op);

// The box for a source that changed while it was read: its copy was not kept.
QString SourceChangedText(const QString& op, const QByteArray& item);

// "12,345 bytes  12/22/26  3:07:09 PM": a file's size and time in the replace question.
QString SizeAndDateText(qint64 size, const QDateTime& modified);

// The space check's text for `freeBytes` left on the volume shown as `drive`.
QString NotEnoughSpaceText(qint64 freeBytes, const QString& drive);

} // namespace kv::files
