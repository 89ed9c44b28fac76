/*
 * Cuts and tidies paths as raw bytes, working on the text alone without asking the file system.
 * The functions that split off the last name rely on lastIndexOf giving -1 when there is no "/":
 * adding 1 then makes the whole path the name and leaves the directory empty.
 */
#include "common/PathBytes.h"

#include <QList>

namespace kv::common {

QString ExtensionOf(QByteArrayView path) {
    const QByteArrayView name = path.sliced(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) {
        return {};
    }
    return QString::fromLatin1(name.sliced(dot + 1)).toUpper();
}

QByteArray CleanPath(const QByteArray& path) {
    const bool absolute = path.startsWith('/');
    QList<QByteArray> kept;
    for (const QByteArray& piece : path.split('/')) {
        if (piece.isEmpty() || piece == ".") {
            continue;
        }
        // A ".." takes back the piece before it unless that is itself a kept "..": "a/../../b"
        // gives "../b", while "/../b" gives "/b".
        if (piece == ".." && !kept.isEmpty() && kept.back() != "..") {
            kept.pop_back();
        } else if (piece != ".." || !absolute) {
            kept.push_back(piece);
        }
    }
    QByteArray clean = absolute ? QByteArray("/") : QByteArray();
    clean += kept.join('/');
    return clean.isEmpty() ? QByteArray(".") : clean;
}

QByteArray WithSlash(QByteArray dir) {
    while (dir.size() > 1 && dir.endsWith("//")) {
        dir.chop(1);
    }
    if (!dir.endsWith('/')) {
        dir += '/';
    }
    return dir;
}

QByteArray WithoutSlash(QByteArray dir) {
    while (dir.size() > 1 && dir.endsWith('/')) {
        dir.chop(1);
    }
    return dir;
}

QByteArray DirectoryOf(QByteArrayView path) {
    return path.first(path.lastIndexOf('/') + 1).toByteArray();
}

QByteArray FileNameOf(QByteArrayView path) {
    return path.sliced(path.lastIndexOf('/') + 1).toByteArray();
}

} // namespace kv::common
