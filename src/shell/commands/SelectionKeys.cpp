/*
 * Works out which row a list key leads to and makes that row the selected one. MovedRow is plain
 * arithmetic on row numbers; PageRows measures the page length it needs from a real list, and
 * SelectRow applies a row to a list.
 */
#include "shell/commands/SelectionKeys.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <algorithm>

namespace kv::shell {

bool IsSelectionKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

int MovedRow(int key, int row, int rows, int pageRows) {
    if (!IsSelectionKey(key) || rows <= 0) {
        return -1;
    }
    const int page = std::max(pageRows, 1);
    // A row past the end, as after the list shrank, is treated like no current row.
    if (row < 0 || row >= rows) {
        return key == Qt::Key_Up || key == Qt::Key_PageUp ? rows - 1 : 0;
    }
    int moved = row;
    switch (key) {
    case Qt::Key_Up:
        moved = row - 1;
        break;
    case Qt::Key_Down:
        moved = row + 1;
        break;
    case Qt::Key_PageUp:
        moved = row - page;
        break;
    default:
        moved = row + page;
        break;
    }
    // From row 95 of 100 with a page of 10, Page Down gives 105, held at 99.
    return std::clamp(moved, 0, rows - 1);
}

void SelectRow(QAbstractItemView& list, int row) {
    QAbstractItemModel* model = list.model();
    if (!model || row < 0 || row >= model->rowCount()) {
        return;
    }
    const QModelIndex index = model->index(row, 0);
    list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    list.scrollTo(index);
}

int PageRows(const QAbstractItemView& list) {
    const int rowHeight = list.sizeHintForRow(0);
    // An empty list has no row to measure; this also keeps the division below from a zero height.
    if (rowHeight <= 0) {
        return 1;
    }
    return std::max(1, list.viewport()->height() / rowHeight);
}

} // namespace kv::shell
