#pragma once

#include <QString>
#include <vector>

namespace kv::shell {

// One line of the directory list: the path it opens, its name and its depth.
struct DirectoryEntry {
    QString path; // ends in "/"
    QString name;
    int depth = 0;
    bool open = false; // the root, each directory down to the current one, and the current one
};

// The lines for `currentDir`: every directory from the volume's root down to the current one
// (open folders), then the current directory's subdirectories one level deeper.
std::vector<DirectoryEntry> DirectoryLines(const QString& volumeRoot, const QString& currentDir,
                                           const std::vector<QString>& subdirectories);

// The index of the current directory among the lines.
int CurrentDirectoryLine(const std::vector<DirectoryEntry>& lines);

} // namespace kv::shell
