#pragma once

#include <span>

namespace kv::shell {

enum class MenuKind {
    TopMenu,   // a menu of the menu bar
    TopItem,   // a command standing on the menu bar itself
    Submenu,   // a menu inside a menu
    Item,      // a command inside a menu
    Separator, // a line between groups
};

// What an item does when chosen.
enum class MenuRoute {
    None,
    Command,         // the command whose code is `argument` (FileCommand and the bar's 12-16)
    Exit,            // closes the main window
    Expand,          // switches between the compact and the expanded layouts
    ShowHidden,      // View Files: hidden files
    ShowSystem,      // View Files: system files
    CopyToClipboard, // the shown picture or frame
    LabelDisk,
    Properties,
    ViewFullSize,
    ReduceColours,   // `argument` is the reduction
    IncreaseColours, // `argument` is the increase
    DitherMethod,    // `argument` is the method
    Palette,
    HelpContents,
    HelpSearch,
    HelpHowToUse,
    About,
};

// One row of the main window's menu tree.
struct MenuRow {
    const char* name;   // the object name ("mnuF(0)")
    const char* parent; // the object name of the menu holding it; null on the menu bar
    MenuKind kind;
    const char* caption; // with "&" before the access key; "&&" shows one "&"
    const char* shortcut;
    int help; // help context number, 0 when the item has none
    bool enabled;
    bool checked;
    MenuRoute route;
    int argument;
    bool checkable;
};

// The whole menu tree, in the order it is built: a menu's rows follow its own row.
std::span<const MenuRow> MainMenuTable();

// The row named `name`, or null.
const MenuRow* FindMenuRow(const char* name);

} // namespace kv::shell
