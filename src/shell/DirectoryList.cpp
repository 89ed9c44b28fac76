#include "shell/DirectoryList.h"

#include <QStringList>

namespace kv::shell {

std::vector<DirectoryEntry> DirectoryLines(const QString& volumeRoot, const QString& currentDir,
                                           const std::vector<QString>& subdirectories) {
    std::vector<DirectoryEntry> lines;
    QString root = volumeRoot.endsWith('/') ? volumeRoot : volumeRoot + '/';
    QString current = currentDir.endsWith('/') ? currentDir : currentDir + '/';
    if (!current.startsWith(root)) {
        root = "/";
    }
    lines.push_back({root, root, 0, true});
    const QStringList parts = current.mid(root.size()).split('/', Qt::SkipEmptyParts);
    QString path = root;
    int depth = 1;
    for (const QString& part : parts) {
        path += part + '/';
        lines.push_back({path, part, depth++, true});
    }
    for (const QString& sub : subdirectories) {
        lines.push_back({current + sub + '/', sub, depth, false});
    }
    return lines;
}

int CurrentDirectoryLine(const std::vector<DirectoryEntry>& lines) {
    int current = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].open) {
            current = static_cast<int>(i);
        }
    }
    return current;
}

} // namespace kv::shell
