/*
 * Splits a path after its last slash: "/a/b.png" gives "/a/" and "b.png", and without a slash the
 * index -1 makes the whole text the name.
 */
#include "info/FileNames.h"

namespace kv::info {

CurrentFileNames FileNamesOf(const QByteArray& fullPath) {
    CurrentFileNames names;
    const qsizetype slash = fullPath.lastIndexOf('/');
    names.CurrentFileName = fullPath.sliced(slash + 1);
    names.CurrentDir = fullPath.first(slash + 1);
    names.CurrentFullPath = names.CurrentDir + names.CurrentFileName;
    return names;
}

} // namespace kv::info
