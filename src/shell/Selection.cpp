/*
 * Formats the selection, index, directory and drive texts from plain numbers; it reads no
 * selection itself.
 */
#include "shell/Selection.h"

#include "common/NumberFormat.h"
#include "common/PathText.h"

namespace kv::shell {

namespace {
QString Bytes(qint64 bytes) {
    return common::FormatPattern(bytes, u"###,###,###,##0");
}
} // namespace

QString SelectionSummary(int count, qint64 bytes) {
    // The count goes in first; being digits only, it cannot bring in a marker that the second arg
    // would replace.
    return QString(" Selected %1 file(s) (%2 bytes)").arg(count).arg(Bytes(bytes));
}

QString IndexText(int listIndex) {
    // List indexes start at 0, the shown number at 1; an index of -1 gives "Index: 0".
    return QString("Index: %1").arg(listIndex + 1);
}

QString DirectoryTotals(int count, qint64 bytes) {
    return QString(" Total %1 file(s) (%2 bytes)").arg(count).arg(Bytes(bytes));
}

QString DriveSpaceLine(const QString& drive, quint64 freeBytes, quint64 totalBytes) {
    const QString freeText = freeBytes == 0
                                 ? QStringLiteral("0KB free, ")
                                 : common::FormatSize(static_cast<qint64>(freeBytes)) + " free, ";
    return " " + drive + " " + freeText + common::FormatSize(static_cast<qint64>(totalBytes)) +
           " total";
}

} // namespace kv::shell
