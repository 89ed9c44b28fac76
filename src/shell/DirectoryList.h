#pragma once

#include <QByteArray>
#include <vector>

namespace kv::shell {

// One line of the directory list: the path it opens, its name and its depth. Paths and names
// are bytes as stored.
struct DirectoryEntry {
    QByteArray path; // ends in "/"
    QByteArray name;
    int depth = 0;
    bool open = false; // the root, each directory down to the current one, and the current one
};

// The lines for `currentDir`: every directory from the volume's root down to the current one
// (open folders), then the current directory's subdirectories one level deeper.
std::vector<DirectoryEntry> DirectoryLines(const QByteArray& volumeRoot,
                                           const QByteArray& currentDir,
                                           const std::vector<QByteArray>& subdirectories);

// The index of the current directory among the lines.
int CurrentDirectoryLine(const std::vector<DirectoryEntry>& lines);

} // namespace kv::shell
