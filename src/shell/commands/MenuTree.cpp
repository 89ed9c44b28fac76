/*
 * Turns the flat menu table into live Qt menus on a menu bar and indexes the result by object
 * name. BuildMenuTree walks the rows once in table order, lets Built decide whether a row is
 * wanted, finds its parent among the menus made so far, and has Describe put caption, shortcut and
 * state on the action. A menu's row must therefore come before the rows inside it. The tree keeps
 * pointers to the table's rows, so the table must outlive it.
 */
#include "shell/commands/MenuTree.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <cstring>

namespace kv::shell {

namespace {

constexpr const char* kHelpContext = "helpContext";

// Null equals nothing, not even another null, so rows standing on the menu bar never count as
// children.
bool SameName(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// Whether `row` is built: an item when it is present, a submenu when one of its items is, a
// separator and a menu of the bar always.
bool Built(std::span<const MenuRow> table, const MenuRow& row,
           const std::function<bool(const MenuRow&)>& present) {
    switch (row.kind) {
    case MenuKind::TopMenu:
    case MenuKind::Separator:
        return true;
    case MenuKind::Submenu:
        // Nested submenus are followed down by recursion, so parent names must not form a circle.
        // Separators do not count: a submenu holding nothing else is left out.
        for (const MenuRow& child : table) {
            if (SameName(child.parent, row.name) && child.kind != MenuKind::Separator &&
                Built(table, child, present)) {
                return true;
            }
        }
        return false;
    default:
        return present(row);
    }
}

constexpr const char* kMenuItem = "menuItem";

// A command's action keeps its own object name ("CommandAction(n)"); the item's name is then
// its "menuItem" property.
void Describe(QAction& action, const MenuRow& row) {
    action.setText(QString::fromUtf8(row.caption));
    if (row.route != MenuRoute::Command) {
        action.setObjectName(QString::fromUtf8(row.name));
    }
    action.setProperty(kMenuItem, QString::fromUtf8(row.name));
    action.setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
    // A command's action keeps the state the toolbar mode gave it.
    if (row.route != MenuRoute::Command) {
        action.setEnabled(row.enabled);
    }
    // A tick takes effect only on a checkable action, so this comes before setChecked.
    action.setCheckable(row.checkable);
    action.setChecked(row.checked);
    action.setProperty(kHelpContext, row.help);
}

} // namespace

QAction* MenuTree::Item(const QString& name) const {
    const auto found = items.find(name);
    return found == items.end() ? nullptr : found->second;
}

QMenu* MenuTree::Menu(const QString& name) const {
    const auto found = menus.find(name);
    return found == menus.end() ? nullptr : found->second;
}

int HelpContextOf(const QAction* item) {
    return item ? item->property(kHelpContext).toInt() : 0;
}

MenuTree BuildMenuTree(QMenuBar& bar, std::span<const MenuRow> table,
                       const std::function<bool(const MenuRow&)>& present,
                       const std::function<QAction*(int code)>& commandAction) {
    MenuTree tree;
    for (const MenuRow& row : table) {
        if (!Built(table, row, present)) {
            continue;
        }
        QMenu* parent = row.parent ? tree.Menu(QString::fromUtf8(row.parent)) : nullptr;
        // The parent was not built, so its rows go too. This is what drops the separators of a
        // skipped submenu, which Built accepts without looking at their parent.
        if (row.parent && !parent) {
            continue;
        }
        QAction* action = nullptr;
        switch (row.kind) {
        case MenuKind::TopMenu:
        case MenuKind::Submenu: {
            QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(row.caption))
                                 : bar.addMenu(QString::fromUtf8(row.caption));
            menu->setObjectName(QString::fromUtf8(row.name));
            action = menu->menuAction();
            Describe(*action, row);
            tree.menus[menu->objectName()] = menu;
            break;
        }
        case MenuKind::TopItem:
            action = bar.addAction(QString::fromUtf8(row.caption));
            Describe(*action, row);
            break;
        case MenuKind::Separator:
            action = parent->addSeparator();
            action->setObjectName(QString::fromUtf8(row.name));
            break;
        case MenuKind::Item:
            if (row.route == MenuRoute::Command) {
                // The action must not be null, since Describe writes to it. If two rows share a
                // code, both names lead to one action, which ends with the later row's text and
                // `rows` entry.
                action = commandAction(row.argument);
                parent->addAction(action);
            } else {
                action = parent->addAction(QString());
            }
            Describe(*action, row);
            break;
        }
        tree.items[QString::fromUtf8(row.name)] = action;
        tree.rows[action] = &row;
    }
    return tree;
}

} // namespace kv::shell
