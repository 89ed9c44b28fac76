/*
 * Turns a folder's path into the indented lines of the directory list, and the known volumes into
 * items of the drive box.
 */
#include "files/copy/TargetFolders.h"

#include "common/DisplayName.h"
#include "platform/fs/Volumes.h"

#include <QComboBox>
#include <QList>

namespace kv::files {

std::vector<FolderLine> FolderLines(const QByteArray& root, const QByteArray& current,
                                    const std::vector<QByteArray>& children) {
    std::vector<FolderLine> lines;
    // A folder outside `root` is shown from "/" instead.
    QByteArray base = current.startsWith(root) ? root : QByteArray("/");
    lines.push_back({base, base, 0, true});
    // "/usr/lib/" under "/" splits into "usr", "lib" and an empty part, which is skipped; the two
    // get depths 1 and 2, the children 3.
    const QList<QByteArray> parts = current.mid(base.size()).split('/');
    int depth = 1;
    for (const QByteArray& part : parts) {
        if (part.isEmpty()) {
            continue;
        }
        base += part + '/';
        lines.push_back({base, part, depth++, true});
    }
    for (const QByteArray& child : children) {
        lines.push_back({base + child + '/', child, depth, false});
    }
    return lines;
}

void FillDriveBox(QComboBox& drives) {
    fs::VolumeSources sources;
    // Only the root paths are needed here.
    sources.querySpace = false;
    drives.clear();
    for (const fs::Volume& volume : fs::ListVolumes(sources)) {
        const QByteArray drive = QByteArray::fromStdString(volume.drive);
        drives.addItem(common::DisplayPath(drive), drive);
    }
}

} // namespace kv::files
