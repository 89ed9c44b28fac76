#pragma once

#include <QString>

namespace kv::info {

// The names of the file the information panel and the file operations work on.
struct CurrentFileNames {
    QString CurrentFileName; // name with extension, no directory
    QString CurrentDir;      // the directory, ending in "/"
    QString CurrentFullPath; // CurrentDir followed by CurrentFileName
};

// The three names of a full path (the media file the player holds, or an entry of the
// selection). Names keep their case as stored: on this system a name with another case is
// another file. A root directory is "/"; a bare name has an empty directory.
CurrentFileNames FileNamesOf(const QString& fullPath);

} // namespace kv::info
