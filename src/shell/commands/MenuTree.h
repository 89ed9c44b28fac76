#pragma once

#include "shell/commands/MenuTable.h"

#include <QString>
#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;

namespace kv::shell {

// The built menu tree: every item by its object name (a menu by its menu action), and the
// menus themselves.
struct MenuTree {
    std::map<QString, QAction*> items;
    std::map<QString, QMenu*> menus;
    std::map<QAction*, const MenuRow*> rows;

    QAction* Item(const QString& name) const;
    QMenu* Menu(const QString& name) const;
};

// The help context an item was built with (0 when none).
int HelpContextOf(const QAction* item);

// Builds the rows of `table` that `present` accepts onto `bar`. An item of a command takes
// the action `commandAction` gives for its code (shared with the buttons); the others get
// actions of their own, owned by their menus. A submenu none of whose items is present is
// not built; the menus of the bar always are.
MenuTree BuildMenuTree(QMenuBar& bar, std::span<const MenuRow> table,
                       const std::function<bool(const MenuRow&)>& present,
                       const std::function<QAction*(int code)>& commandAction);

} // namespace kv::shell
