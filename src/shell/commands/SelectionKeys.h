#pragma once

#include <Qt>

class QAbstractItemView;

namespace kv::shell {

// The row a list key moves to from `row` in a list of `rows` rows showing `pageRows` at once:
// Up and Down one row, Page Up and Page Down a page, held at the ends; -1 for any other key.
// With no current row Down goes to the first row and Up to the last.
int MovedRow(int key, int row, int rows, int pageRows);

// Whether a viewer window's key is one that moves the main window's selection.
bool IsSelectionKey(int key);

// Makes `row` current in `list` and selects it alone, as a click does.
void SelectRow(QAbstractItemView& list, int row);

// The rows `list` shows at once (at least 1).
int PageRows(const QAbstractItemView& list);

} // namespace kv::shell
