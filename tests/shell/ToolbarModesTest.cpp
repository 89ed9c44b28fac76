// The toolbar modes: which commands and Options items each mode switches on, and that a
// switched-off command is out of reach of its menu item, its button and its shortcut.
#include "shell/commands/ToolbarModes.h"

#include "CommandsProgram.h"

#include <set>

namespace kv {
namespace {

using shell::ModeEffect;

// One row of expectations, used both for the table test and for the test in the window. A code in
// neither set is expected to keep its state.
struct ModeCase {
    int mode;
    std::set<int> on;  // command codes enabled
    std::set<int> off; // command codes disabled; the rest keep their state
    ModeEffect copyToClipboard;
    ModeEffect optionsItems; // mnuO(7) to mnuO(11)
};

// GoogleTest uses this to print the parameter when a case fails.
std::ostream& operator<<(std::ostream& out, const ModeCase& c) {
    return out << "mode " << c.mode;
}

// The codes no mode may touch. In the table below, the on and off sets of each mode together cover
// 0 to 10, which leaves these.
const std::set<int> kKept = {11, 12, 13, 14, 15, 16};

const ModeCase kModeCases[] = {
    {1, {0, 1, 2, 4, 8}, {3, 5, 6, 7, 9, 10}, ModeEffect::Off, ModeEffect::Off},
    {2, {0, 1, 2, 4, 5, 6, 8, 9, 10}, {3, 7}, ModeEffect::On, ModeEffect::On},
    {3, {0, 1, 2, 4, 8, 9, 10}, {3, 5, 6, 7}, ModeEffect::Kept, ModeEffect::Off},
    {4, {0, 1, 2, 3, 4, 7, 8}, {5, 6, 9, 10}, ModeEffect::Off, ModeEffect::Off},
};

class ToolbarModeTable : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ToolbarModeTable, SwitchesExactlyTheCommandsOfItsRow) {
    const ModeCase& c = GetParam();
    const shell::ToolbarModeRow row = shell::ToolbarMode(c.mode);
    for (int code = 0; code < shell::kCommandCount; ++code) {
        // Turns the two sets into one expected effect: mode 1 has 4 in `on`, so On; 5 in `off`, so
        // Off; 12 in neither, so Kept.
        const ModeEffect expected = c.on.count(code)    ? ModeEffect::On
                                    : c.off.count(code) ? ModeEffect::Off
                                                        : ModeEffect::Kept;
        EXPECT_EQ(row.commands[static_cast<std::size_t>(code)], expected) << "code " << code;
        // Guards the test's own table: a code forgotten in both sets would pass as Kept, and is
        // caught here unless it belongs to kKept.
        if (expected == ModeEffect::Kept) {
            EXPECT_TRUE(kKept.count(code)) << "code " << code;
        }
    }
    EXPECT_EQ(row.copyToClipboard, c.copyToClipboard);
    EXPECT_EQ(row.viewFullSize, c.optionsItems);
    EXPECT_EQ(row.colourMenus, c.optionsItems);
    EXPECT_EQ(row.palette, c.optionsItems);
}

INSTANTIATE_TEST_SUITE_P(Modes, ToolbarModeTable, ::testing::ValuesIn(kModeCases),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(ToolbarModeTableEdges, AModeOutsideOneToFourChangesNothing) {
    // 0 and 5 are the neighbours of the valid range, and -1 shows that a negative mode is handled
    // without reading outside a table.
    for (int mode : {0, 5, -1}) {
        const shell::ToolbarModeRow row = shell::ToolbarMode(mode);
        for (ModeEffect effect : row.commands) {
            EXPECT_EQ(effect, ModeEffect::Kept) << mode;
        }
        EXPECT_EQ(row.copyToClipboard, ModeEffect::Kept);
        EXPECT_EQ(row.colourMenus, ModeEffect::Kept);
    }
}

class ToolbarModesInTheWindow : public test::CommandsProgram {};

TEST_F(ToolbarModesInTheWindow, EachModeSetsTheActionsAndTheOptionsItems) {
    shell::FM1& window = Start();
    RouteEveryCommand(window);
    // Empty handlers are enough, as the test looks at enabled states and does not run these items.
    // They are set before RebuildMenus so that the menus are built with them in place.
    window.routes.copyToClipboard = [] {};
    window.routes.viewFullSize = [] {};
    window.routes.palette = [] {};
    window.RebuildMenus();
    for (const ModeCase& c : kModeCases) {
        // The kept ones show what they had before the mode.
        for (int code : kKept) {
            // Even codes are enabled and odd ones disabled, for example 12 on and 13 off, so a
            // mode that wrongly switched them either way would show. This is set anew for each
            // mode.
            window.CommandAction[static_cast<std::size_t>(code)]->setEnabled(code % 2 == 0);
        }
        window.SetToolbarMode(c.mode);
        EXPECT_EQ(window.ToolbarModeShown(), c.mode);
        for (int code = 0; code < shell::kCommandCount; ++code) {
            const QAction* action = window.CommandAction[static_cast<std::size_t>(code)];
            ASSERT_NE(action, nullptr);
            // The same choice as in the table test, except that a kept code must show the even or
            // odd state given to it above.
            const bool expected = c.on.count(code)    ? true
                                  : c.off.count(code) ? false
                                                      : code % 2 == 0;
            EXPECT_EQ(action->isEnabled(), expected) << "mode " << c.mode << " code " << code;
        }
        for (const char* name : {"mnuO(7)", "mnuO(8)", "mnuO(9)", "mnuO(10)", "mnuO(11)"}) {
            ASSERT_NE(Item(window, name), nullptr) << name;
            // Each row of the table has On or Off for these items and none has Kept, so a
            // comparison with On is enough.
            EXPECT_EQ(Item(window, name)->isEnabled(), c.optionsItems == ModeEffect::On)
                << "mode " << c.mode << " " << name;
        }
    }
    // Copy to Clipboard in mode 3 stays as the open left it.
    QAction* clipboard = Item(window, "mnuO(0)");
    // Both states are tried, since with one alone a mode that forced that very state would pass
    // unnoticed.
    for (bool before : {true, false}) {
        clipboard->setEnabled(before);
        window.SetToolbarMode(3);
        EXPECT_EQ(clipboard->isEnabled(), before);
    }
}

TEST_F(ToolbarModesInTheWindow, TheStartStatesAreThoseOfModeOne) {
    shell::FM1& window = Start();
    RouteEveryCommand(window);
    std::map<int, bool> atStart;
    // Stops at 10 because mode 1 leaves the codes above that alone, and comparing them would show
    // nothing about it.
    for (int code = 0; code <= 10; ++code) {
        atStart[code] = window.CommandAction[static_cast<std::size_t>(code)]->isEnabled();
    }
    window.SetToolbarMode(1);
    for (int code = 0; code <= 10; ++code) {
        EXPECT_EQ(window.CommandAction[static_cast<std::size_t>(code)]->isEnabled(), atStart[code])
            << "code " << code;
    }
}

// F7 as the user presses it in the main window.
void PressF7(shell::FM1& window) {
    // Sends the key to the window itself and then handles pending events, so that whatever the key
    // set off has run before the caller counts.
    QTest::keyClick(&window, Qt::Key_F7);
    QApplication::processEvents();
}

TEST_F(ToolbarModesInTheWindow, NoShortcutReachesADisabledCommandOrOneInADisabledMenu) {
    shell::FM1& window = Start();
    RouteEveryCommand(window);
    window.show();
    window.activateWindow();
    // Shortcuts work in the active window, so without this the counts below could stay put for the
    // wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    session->selection.SelectedCount = 1;
    PressF7(window);
    // Must hold before the rest makes sense: the later checks expect the count to stay at 1, which
    // would prove nothing if F7 did not work at all.
    ASSERT_EQ(runs[shell::kMove], 1) << "F7 runs Move";
    window.CommandAction[shell::kMove]->setEnabled(false);
    PressF7(window);
    EXPECT_EQ(runs[shell::kMove], 1) << "a disabled Move";
    // Enabled again so that the playing state is the one thing left that can hold the command
    // back.
    window.CommandAction[shell::kMove]->setEnabled(true);
    window.SetMenusWhilePlaying(true);
    PressF7(window);
    EXPECT_EQ(runs[shell::kMove], 1) << "the File menu is disabled while playing";
    window.SetMenusWhilePlaying(false);
    PressF7(window);
    // The count moves on once the menu is back, so the two presses that did nothing were stopped
    // by the disabled states and not by a lost shortcut.
    EXPECT_EQ(runs[shell::kMove], 2);
}

} // namespace
} // namespace kv
