/*
 * Describes the main menu as one constant table, with a row for each menu, item and separator.
 * Small constexpr helpers fill in the fields a kind of row does not use, so an entry states only
 * what differs. Rows form a tree by name: each gives its parent's name, or null at the top level.
 * A row holds no code to run, just a route and an argument that the window turns into a
 * connection. Callers read the whole table as a span or look up a single row by name, and both
 * lead to the same static storage.
 */
#include "shell/commands/MenuTable.h"

#include <array>
#include <cstring>

namespace kv::shell {

namespace {

using K = MenuKind;
using R = MenuRoute;

constexpr bool kOn = true;
// The starting state only; the window enables and disables items later as its mode changes.
constexpr bool kOff = false;

// A null parent puts the menu at the top level. It has no route because choosing it only opens it.
constexpr MenuRow Top(const char* name, const char* caption, bool enabled = kOn) {
    return {name, nullptr, K::TopMenu, caption, "", 0, enabled, false, R::None, 0, false};
}
constexpr MenuRow Line(const char* name, const char* parent) {
    return {name, parent, K::Separator, "", "", 0, true, false, R::None, 0, false};
}
// Other rows hang below a submenu by giving its name as their parent, as mnuOV(1) does with
// mnuO(5).
constexpr MenuRow Sub(const char* name, const char* parent, const char* caption, int help,
                      bool enabled) {
    return {name, parent, K::Submenu, caption, "", help, enabled, false, R::None, 0, false};
}
// For the Command route the argument is the command code, which need not equal the number in the
// name: mnuF(4), Rename, carries code 3 because the separator mnuF(3) takes a number too.
constexpr MenuRow Do(const char* name, const char* parent, const char* caption,
                     const char* shortcut, int help, bool enabled, MenuRoute route,
                     int argument = 0) {
    return {name, parent, K::Item, caption, shortcut, help, enabled, false, route, argument, false};
}
// An item whose check mark shows a state.
constexpr MenuRow Check(const char* name, const char* parent, const char* caption, int help,
                        bool checked, MenuRoute route, int argument = 0) {
    // The last field makes the item checkable, while checked is its first mark. These items start
    // enabled, even those under a submenu that starts disabled.
    return {name, parent, K::Item, caption, "", help, true, checked, route, argument, true};
}

// The array's size is deduced from its rows, so adding one needs no count. Names must stay unique,
// since the window finds items by them, and a Command argument must be a valid command code
// because it is used as an array index. Two rows are written out in full: mnuExpand, an item
// directly on the bar, and mnuO(11), which is checkable yet starts disabled, a pair neither Do nor
// Check gives.
constexpr std::array kMenuTree = {
    Top("mnuFile", "&File"),
    Do("mnuF(0)", "mnuFile", "&Move...", "F7", 1007, kOn, R::Command, 0),
    Do("mnuF(1)", "mnuFile", "&Copy...", "F8", 1007, kOn, R::Command, 1),
    Do("mnuF(2)", "mnuFile", "&Delete...", "", 1007, kOn, R::Command, 2),
    Line("mnuF(3)", "mnuFile"),
    Do("mnuF(4)", "mnuFile", "&Rename...", "", 1014, kOff, R::Command, 3),
    Do("mnuF(5)", "mnuFile", "Save &As...", "", 1015, kOff, R::Command, 5),
    Do("mnuF(6)", "mnuFile", "&Batch", "", 0, kOff, R::Command, 11),
    Line("mnuF(7)", "mnuFile"),
    Do("mnuF(8)", "mnuFile", "&Info", "", 0, kOff, R::Command, 7),
    Do("mnuF(9)", "mnuFile", "&Print...", "", 1010, kOff, R::Command, 6),
    Do("mnuF(10)", "mnuFile", "Cr&eate Directory", "", 1001, kOn, R::Command, 4),
    Do("mnuF(11)", "mnuFile", "Searc&h", "", 0, kOn, R::Command, 8),
    Line("mnuF(12)", "mnuFile"),
    Do("mnuF(13)", "mnuFile", "E&xit", "", 0, kOn, R::Exit),

    MenuRow{"mnuExpand", nullptr, K::TopItem, "&Expand", "", 1016, kOn, false, R::Expand, 0, false},

    Top("mnuOptions", "&Options"),
    Do("mnuO(0)", "mnuOptions", "&Copy to Clipboard", "", 1003, kOff, R::CopyToClipboard),
    Do("mnuO(1)", "mnuOptions", "&Preferences...", "", 1009, kOn, R::Command, 14),
    Line("mnuO(2)", "mnuOptions"),
    Do("mnuO(3)", "mnuOptions", "&Label Disk...", "", 1005, kOn, R::LabelDisk),
    Do("mnuO(4)", "mnuOptions", "Proper&ties...", "", 1008, kOff, R::Properties),
    Sub("mnuO(5)", "mnuOptions", "&View Files", 1022, kOn),
    Check("mnuOV(1)", "mnuO(5)", "&Hidden", 1022, false, R::ShowHidden),
    Check("mnuOV(2)", "mnuO(5)", "&System", 1022, false, R::ShowSystem),
    Line("mnuO(6)", "mnuOptions"),
    Do("mnuO(7)", "mnuOptions", "View &Full Size", "", 1020, kOff, R::ViewFullSize),
    Sub("mnuO(8)", "mnuOptions", "R&educe Colors", 1011, kOff),
    Check("mnuRC(0)", "mnuO(8)", "&None", 1011, true, R::ReduceColours, 0),
    Check("mnuRC(1)", "mnuO(8)", "&Black && White (1 Bit)", 1011, false, R::ReduceColours, 1),
    Check("mnuRC(2)", "mnuO(8)", "&Greyscale (8 Bit)", 1011, false, R::ReduceColours, 2),
    Check("mnuRC(3)", "mnuO(8)", "&16 Colors (4 Bit)", 1011, false, R::ReduceColours, 3),
    Check("mnuRC(4)", "mnuO(8)", "&256 Colors (8 Bit)", 1011, false, R::ReduceColours, 4),
    Sub("mnuO(9)", "mnuOptions", "I&ncrease Colors", 0, kOff),
    Check("mnuIC(0)", "mnuO(9)", "&None", 0, true, R::IncreaseColours, 0),
    Check("mnuIC(1)", "mnuO(9)", "&16 Colors (4 Bit)", 0, false, R::IncreaseColours, 1),
    Check("mnuIC(2)", "mnuO(9)", "&256 Colors (8 Bit)", 0, false, R::IncreaseColours, 2),
    Check("mnuIC(3)", "mnuO(9)", "16 &Million Colors (24 Bit)", 0, false, R::IncreaseColours, 3),
    Sub("mnuO(10)", "mnuOptions", "&DitherMethod", 1002, kOff),
    Check("mnuDith(0)", "mnuO(10)", "&None", 1002, true, R::DitherMethod, 0),
    Check("mnuDith(1)", "mnuO(10)", "B&ayer", 1002, false, R::DitherMethod, 1),
    Check("mnuDith(2)", "mnuO(10)", "B&urkes", 1002, false, R::DitherMethod, 2),
    Check("mnuDith(3)", "mnuO(10)", "&Floyd-Steinberg", 1002, false, R::DitherMethod, 3),
    MenuRow{"mnuO(11)", "mnuOptions", K::Item, "P&alette", "", 0, kOff, false, R::Palette, 0, true},

    // Enabled once the settings name a program.
    Top("mnuProgram", "Program", kOff),

    Top("mnuHelp", "&Help"),
    Do("mnuHelp1(0)", "mnuHelp", "&Contents", "", 1, kOn, R::HelpContents),
    Do("mnuHelp1(1)", "mnuHelp", "&Search for Help on...", "", 0, kOn, R::HelpSearch),
    Do("mnuHelp1(2)", "mnuHelp", "&How to Use Help", "", 0, kOn, R::HelpHowToUse),
    Line("mnuHelp1(3)", "mnuHelp"),
    Do("mnuHelp1(4)", "mnuHelp", "&About Kestrelvista...", "", 0, kOn, R::About),
};

} // namespace

// The span refers to static data, so it and pointers to its rows stay valid for the whole run.
std::span<const MenuRow> MainMenuTable() {
    return kMenuTree;
}

// The match is exact, including case and the index in brackets: mnuO(5) is found, mnuO is not and
// gives null. Name itself must not be null, as strcmp reads it.
const MenuRow* FindMenuRow(const char* name) {
    for (const MenuRow& row : kMenuTree) {
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace kv::shell
