#pragma once

#include <QByteArray>
#include <vector>

class QComboBox;

namespace kv::files {

// One line of the target dialog's directory list.
struct FolderLine {
    QByteArray path; // ends in "/"
    QByteArray name; // what the line shows: the root's path, else the folder's name
    int depth = 0;
    bool open = false; // the folder itself or one above it
};

// The lines for `current` (ending in "/") on the volume whose root is `root`: the root and
// every folder down to `current`, then the subfolders `children` (names) of `current`.
std::vector<FolderLine> FolderLines(const QByteArray& root, const QByteArray& current,
                                    const std::vector<QByteArray>& children);

// Fills a target dialog's drive box with the volumes, each item holding its root path as bytes.
void FillDriveBox(QComboBox& drives);

} // namespace kv::files
