/*
 * Lays out the path to the current directory and its subdirectories as one flat list. Open lines
 * come before closed ones, and CurrentDirectoryLine relies on this.
 */
#include "shell/DirectoryList.h"

#include <QList>

namespace kv::shell {

std::vector<DirectoryEntry> DirectoryLines(const QByteArray& volumeRoot,
                                           const QByteArray& currentDir,
                                           const std::vector<QByteArray>& subdirectories) {
    std::vector<DirectoryEntry> lines;
    // With the closing slash the prefix test compares whole names, so "/media/usb2/" does not pass
    // as lying under "/media/usb/".
    QByteArray root = volumeRoot.endsWith('/') ? volumeRoot : volumeRoot + '/';
    const QByteArray current = currentDir.endsWith('/') ? currentDir : currentDir + '/';
    if (!current.startsWith(root)) {
        root = "/";
    }
    lines.push_back({root, root, 0, true});
    QByteArray path = root;
    int depth = 1;
    // For root "/mnt/" and current "/mnt/a/b/" the parts are "a", "b" and an empty one, which is
    // skipped; subdirectories then get depth 3.
    for (const QByteArray& part : current.mid(root.size()).split('/')) {
        if (part.isEmpty()) {
            continue;
        }
        path += part + '/';
        lines.push_back({path, part, depth++, true});
    }
    for (const QByteArray& sub : subdirectories) {
        lines.push_back({current + sub + '/', sub, depth, false});
    }
    return lines;
}

int CurrentDirectoryLine(const std::vector<DirectoryEntry>& lines) {
    int current = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].open) {
            // The last open line wins; an empty list gives 0.
            current = static_cast<int>(i);
        }
    }
    return current;
}

} // namespace kv::shell
