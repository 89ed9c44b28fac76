/*
 * Holds the listed files and their summed size, and hands a view one display name at a time, so a
 * long list needs no item objects.
 */
#include "shell/FileListModel.h"

#include "common/DisplayName.h"

namespace kv::shell {

void FileListModel::SetEntries(std::vector<fs::FileEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    totalBytes_ = 0;
    for (const auto& entry : entries_) {
        totalBytes_ += static_cast<qint64>(entry.size);
    }
    endResetModel();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so the list stays flat.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return common::DisplayPath(Entry(index.row()).name);
    }
    return {};
}

} // namespace kv::shell
