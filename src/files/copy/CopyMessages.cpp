/*
 * Builds the wording of the copy and move messages from raw paths, sizes and times. The functions
 * keep no state and show nothing themselves; the caller puts the returned text in a box or label.
 * Paths arrive as bytes and are made displayable here, so callers pass the real path and not one
 * already prepared for display.
 */
#include "files/copy/CopyMessages.h"

#include "common/DateTimeText.h"
#include "common/DisplayName.h"
#include "common/NumberFormat.h"
#include "common/PathText.h"

namespace kv::files {

QString VerbOf(const QString& op) {
    if (op == QLatin1String("Move")) {
        return QStringLiteral("Moving");
    }
    if (op == QLatin1String("Copy")) {
        return QStringLiteral("Copying");
    }
    // Any op other than the exact words "Move" and "Copy" ends up here, not just "Delete".
    return QStringLiteral("Deleting");
}

QString ShownPath(const QByteArray& path) {
    return common::ShortenPath(common::DisplayPath(path));
}

// The item is shown in full so that the user can tell which file is meant, while the target folder
// goes through ShownPath and may be shortened. The op goes into the sentence unchanged, as in
// "Cannot Move".
QString SameFileText(const QString& op, const QByteArray& item, const QByteArray& targetDir) {
    return QStringLiteral("Cannot ") + op + QStringLiteral(": \n") + common::DisplayPath(item) +
           QStringLiteral("\nTo:\n") + ShownPath(targetDir) +
           QStringLiteral("\nSource and destination are the same.  \n") +
           QStringLiteral("OK to skip this file or Cancel operation?");
}

// SourceChangedText has no title of its own; the copy operation uses this one for both boxes.
QString SameFileTitle(const QString& op) {
    return QStringLiteral("Error ") + VerbOf(op) + QStringLiteral(" File");
}

QString SourceChangedText(const QString& op, const QByteArray& item) {
    return QStringLiteral("Cannot ") + op + QStringLiteral(": \n") + common::DisplayPath(item) +
           QStringLiteral("\nThe file changed while it was read; nothing was written.\n") +
           QStringLiteral("OK to skip this file or Cancel operation?");
}

QString SizeAndDateText(qint64 size, const QDateTime& modified) {
    return common::FormatPattern(size, u"##,###,###") + QStringLiteral(" bytes  ") +
           common::ShortDateText(modified.date()) + QStringLiteral("  ") +
           common::TimeTextSeconds(modified.time());
}

QString NotEnoughSpaceText(qint64 freeBytes, const QString& drive) {
    return common::FormatPattern(freeBytes, u"###,###,###,##0") +
           QStringLiteral(" bytes free on Drive ") + drive + QStringLiteral(".  ") +
           QStringLiteral("Not enough space on Drive for this file.\n") +
           QStringLiteral("Insert new disk and Retry, or Ignore this file?");
}

} // namespace kv::files
