#pragma once

#include <QByteArray>

namespace kv::info {

// The names of the file the information panel and the file operations work on.
struct CurrentFileNames {
    QByteArray CurrentFileName; // name with extension, no directory
    QByteArray CurrentDir;      // the directory, ending in "/"
    QByteArray CurrentFullPath; // CurrentDir followed by CurrentFileName
};

// The three names of a full path (the media file the player holds, or an entry of the
// selection). Names keep their case as stored: on this system a name with another case is
// another file. Names are bytes as stored; they are decoded only to be shown. A root directory is
// "/"; a bare name has an empty directory.
CurrentFileNames FileNamesOf(const QByteArray& fullPath);

} // namespace kv::info
