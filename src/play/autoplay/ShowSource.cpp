/*
 * Lets the show treat three different lists alike, by list number and row. `Count` is the base of
 * the others: `PathAt` and `Select` check the row against it before they touch a widget. The file
 * list goes through its model, the other two through their list widgets.
 */
#include "play/autoplay/ShowSource.h"

#include "shell/FM1.h"

#include <QItemSelectionModel>

namespace kv::play {

namespace {

// Null for the file list and for unknown numbers. `Count` turns null into 0, so every row is out
// of range and the callers below never dereference it.
QListWidget* WidgetOf(shell::FM1& window, int list) {
    switch (list) {
    case shell::kFoundFiles:
        return &window.lstFoundFiles;
    case shell::kBatchList:
        return &window.LstBatch;
    default:
        return nullptr;
    }
}

} // namespace

int ShowSource::Count(int list) const {
    if (list == shell::kFileList) {
        return window_.FileModel().rowCount();
    }
    const QListWidget* widget = WidgetOf(window_, list);
    return widget ? widget->count() : 0;
}

QByteArray ShowSource::PathAt(int list, int row) const {
    if (row < 0 || row >= Count(list)) {
        return {};
    }
    if (list == shell::kFileList) {
        // The two parts are joined as they are, so `currentDir_` must end with its separator:
        // "C:\PICS\" and "A.BMP" give "C:\PICS\A.BMP".
        return currentDir_ + QByteArray::fromStdString(window_.FileModel().Entry(row).name);
    }
    return WidgetOf(window_, list)->item(row)->data(Qt::UserRole).toByteArray();
}

void ShowSource::Select(int list, int row) {
    if (row < 0 || row >= Count(list)) {
        return;
    }
    if (list == shell::kFileList) {
        const QModelIndex index = window_.FileModel().index(row);
        window_.File1.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        window_.File1.scrollTo(index);
        return;
    }
    QListWidget* widget = WidgetOf(window_, list);
    widget->clearSelection();
    widget->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    widget->scrollToItem(widget->item(row));
}

int ShowSource::FirstSelected(int list) const {
    if (list == shell::kFileList) {
        int first = -1;
        // The selected rows are not taken to be in order, so the lowest is searched for: 7, 2, 5
        // gives 2.
        for (const QModelIndex& index : window_.File1.selectionModel()->selectedRows()) {
            if (first < 0 || index.row() < first) {
                first = index.row();
            }
        }
        return first;
    }
    const QListWidget* widget = WidgetOf(window_, list);
    if (!widget) {
        return -1;
    }
    for (int row = 0; row < widget->count(); ++row) {
        if (widget->item(row)->isSelected()) {
            return row;
        }
    }
    return -1;
}

} // namespace kv::play
