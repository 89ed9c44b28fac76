/*
 * Finds a file's media type row by comparing its canonical extension with each piece of the rows'
 * semicolon-separated patterns, ignoring case.
 */
#include "shell/commands/LaunchTypeIndex.h"

#include "common/PathBytes.h"
#include "shell/MediaTypes.h"

namespace kv::shell {

int LaunchTypeIndex(const MediaTypeTable& table, const QByteArray& path) {
    const QString extension = CanonicalExtension(common::ExtensionOf(path));
    if (extension.isEmpty()) {
        return 0;
    }
    const QString wanted = "*." + extension;
    // Rows count from 1; the first match wins, and 0 is left for none.
    for (int row = 1; row <= table.MediaTypeCount(); ++row) {
        for (const QString& piece : table.Pattern(row).split(';', Qt::SkipEmptyParts)) {
            if (piece.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
                return row;
            }
        }
    }
    return 0;
}

} // namespace kv::shell
