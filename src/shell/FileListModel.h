#pragma once

#include "platform/fs/Listing.h"

#include <QAbstractListModel>
#include <vector>

namespace kv::shell {

// The entries of the file list: names as stored on disk (bytes, shown escaped where they are
// not text), with their sizes, for a list view that shows a hundred thousand of them without
// one widget item each.
class FileListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void SetEntries(std::vector<fs::FileEntry> entries);
    const std::vector<fs::FileEntry>& Entries() const { return entries_; }
    const fs::FileEntry& Entry(int row) const { return entries_[static_cast<std::size_t>(row)]; }
    qint64 TotalBytes() const { return totalBytes_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<fs::FileEntry> entries_;
    qint64 totalBytes_ = 0;
};

} // namespace kv::shell
