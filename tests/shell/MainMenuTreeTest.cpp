// The main window's menu tree as the user meets it: captions with their access keys,
// shortcuts, start states, help topics, and which items exist before their commands do.
#include "CommandsProgram.h"
#include "shell/commands/MenuTable.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <set>

namespace kv {
namespace {

// One menu item, looked up by its object name. An empty shortcut means that the item has none, and
// the two flags are its state right after the start.
struct ItemCase {
    const char* name;
    const char* caption;
    const char* shortcut;
    bool enabled;
    bool checked;
};

// Google Test prints the parameter of a failing case through this operator.
std::ostream& operator<<(std::ostream& out, const ItemCase& c) {
    return out << c.name;
}

// A sample across the tree; each row would catch a caption, a key or a state in the wrong row.
const ItemCase kItems[] = {
    {"mnuF(0)", "&Move...", "F7", true, false},
    {"mnuF(1)", "&Copy...", "F8", true, false},
    {"mnuF(2)", "&Delete...", "", true, false},
    {"mnuF(4)", "&Rename...", "", false, false},
    {"mnuF(5)", "Save &As...", "", false, false},
    {"mnuF(6)", "&Batch", "", false, false},
    {"mnuF(8)", "&Info", "", false, false},
    {"mnuF(9)", "&Print...", "", false, false},
    {"mnuF(10)", "Cr&eate Directory", "", true, false},
    {"mnuF(11)", "Searc&h", "", true, false},
    {"mnuF(13)", "E&xit", "", true, false},
    {"mnuExpand", "&Expand", "", true, false},
    {"mnuO(0)", "&Copy to Clipboard", "", false, false},
    {"mnuO(1)", "&Preferences...", "", true, false},
    {"mnuO(3)", "&Label Disk...", "", true, false},
    {"mnuO(4)", "Proper&ties...", "", false, false},
    {"mnuO(5)", "&View Files", "", true, false},
    {"mnuOV(1)", "&Hidden", "", true, false},
    {"mnuOV(2)", "&System", "", true, false},
    {"mnuO(7)", "View &Full Size", "", false, false},
    {"mnuO(8)", "R&educe Colors", "", false, false},
    {"mnuRC(0)", "&None", "", true, true},
    {"mnuRC(1)", "&Black && White (1 Bit)", "", true, false},
    {"mnuRC(4)", "&256 Colors (8 Bit)", "", true, false},
    {"mnuO(9)", "I&ncrease Colors", "", false, false},
    {"mnuIC(0)", "&None", "", true, true},
    {"mnuIC(3)", "16 &Million Colors (24 Bit)", "", true, false},
    {"mnuO(10)", "&DitherMethod", "", false, false},
    {"mnuDith(0)", "&None", "", true, true},
    {"mnuDith(2)", "B&urkes", "", true, false},
    {"mnuDith(3)", "&Floyd-Steinberg", "", true, false},
    {"mnuO(11)", "P&alette", "", false, false},
    {"mnuProgram", "Program", "", false, false},
    {"mnuHelp1(0)", "&Contents", "", true, false},
    {"mnuHelp1(1)", "&Search for Help on...", "", true, false},
    {"mnuHelp1(2)", "&How to Use Help", "", true, false},
    {"mnuHelp1(4)", "&About Kestrelvista...", "", true, false},
};

// With every route in place, so that every item is built.
class MenuItems : public test::CommandsProgram, public ::testing::WithParamInterface<ItemCase> {
protected:
    // RouteEveryCommand covers the commands; the loop fills the remaining routes that items depend
    // on. Those are assigned directly as members, which does not touch the menus, so RebuildMenus
    // must come last for their items to appear.
    shell::FM1& StartWithEveryRoute() {
        shell::FM1& window = Start();
        RouteEveryCommand(window);
        for (auto* route :
             {&window.routes.copyToClipboard, &window.routes.viewFullSize, &window.routes.labelDisk,
              &window.routes.properties, &window.routes.palette, &window.routes.about}) {
            *route = [] {};
        }
        window.RebuildMenus();
        return window;
    }
};

TEST_P(MenuItems, ShowItsCaptionShortcutAndStartState) {
    const ItemCase& c = GetParam();
    shell::FM1& window = StartWithEveryRoute();
    QAction* item = Item(window, c.name);
    // Ends the test here when the item was not built, since the lines below dereference it.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
    // An empty string gives an empty key sequence, which equals the shortcut of an item without
    // one.
    EXPECT_EQ(item->shortcut(), QKeySequence(QString::fromUtf8(c.shortcut)));
    EXPECT_EQ(item->isEnabled(), c.enabled);
    EXPECT_EQ(item->isChecked(), c.checked);
}

// Test names may not contain parentheses, so only letters and digits are kept: "mnuF(10)" becomes
// "mnuF10". The shortened names still have to differ from each other.
INSTANTIATE_TEST_SUITE_P(Tree, MenuItems, ::testing::ValuesIn(kItems), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += *p;
        }
    }
    return name;
});

// Shares StartWithEveryRoute with the table test. Its tests are written with TEST_F and have no
// parameter, so they must not call GetParam().
class MenuTree : public MenuItems {};

// Separators come out as "-", so a comparison also covers where the groups of a menu begin and
// end.
QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return captions;
}

TEST_F(MenuTree, TheBarAndTheFileMenuStandInTheirOrder) {
    shell::FM1& window = StartWithEveryRoute();
    EXPECT_EQ(Captions(window.menuBar()->actions()),
              (QStringList{"&File", "&Expand", "&Options", "Program", "&Help"}));
    QMenu* file = window.findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Captions(file->actions()),
              (QStringList{"&Move...", "&Copy...", "&Delete...", "-", "&Rename...", "Save &As...",
                           "&Batch", "-", "&Info", "&Print...", "Cr&eate Directory", "Searc&h", "-",
                           "E&xit"}));
    // A submenu is found as a QMenu under the same name as its item in the table.
    QMenu* reduce = window.findChild<QMenu*>("mnuO(8)");
    ASSERT_NE(reduce, nullptr);
    EXPECT_EQ(reduce->actions().size(), 5);
}

TEST_F(MenuTree, ACommandsItemIsTheCommandsOwnAction) {
    shell::FM1& window = StartWithEveryRoute();
    // The menu holds the very action of the command, not a copy, so enabling or disabling the
    // command shows in the menu at once.
    EXPECT_EQ(Item(window, "mnuF(0)"), window.CommandAction[shell::kMove]);
    EXPECT_EQ(Item(window, "mnuF(6)"), window.CommandAction[shell::kBatch]);
    EXPECT_EQ(Item(window, "mnuF(9)"), window.CommandAction[shell::kPrint]);
    EXPECT_EQ(Item(window, "mnuO(1)"), window.CommandAction[shell::kPreferences]);
    EXPECT_EQ(window.CommandAction[shell::kMove]->objectName(), "CommandAction(0)");
    // Chosen from the menu, the item runs its command once.
    session->selection.SelectedCount = 1;
    // Print starts disabled, and triggering a disabled QAction does nothing.
    Item(window, "mnuF(9)")->setEnabled(true);
    Item(window, "mnuF(9)")->trigger();
    EXPECT_EQ(runs[shell::kPrint], 1);
    EXPECT_EQ(runs[shell::kSaveAs], 0);
}

// The menu to open, the item to highlight in it and the request that the help service should then
// have recorded.
struct TopicCase {
    const char* menu;
    const char* item;
    const char* asked;
};

TEST_F(MenuTree, FOneInAnOpenMenuShowsTheHighlightedItemsTopic) {
    shell::FM1& window = StartWithEveryRoute();
    // Exit has no topic of its own, so F1 on it falls back to the contents. For the dither item
    // the key goes to the submenu itself.
    const TopicCase cases[] = {
        {"mnuFile", "mnuF(1)", "topic 1007"},    {"mnuFile", "mnuF(10)", "topic 1001"},
        {"mnuOptions", "mnuO(1)", "topic 1009"}, {"mnuO(10)", "mnuDith(2)", "topic 1002"},
        {"mnuHelp", "mnuHelp1(0)", "topic 1"},   {"mnuFile", "mnuF(13)", "contents"}};
    for (const TopicCase& c : cases) {
        QMenu* menu = window.findChild<QMenu*>(c.menu);
        ASSERT_NE(menu, nullptr) << c.menu;
        menu->popup(QPoint(10, 10));
        // popup() returns before the menu is on the screen, and the key press needs a menu that is
        // really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(Item(window, c.item));
        QTest::keyClick(menu, Qt::Key_F1);
        menu->hide();
        // The list grows from case to case, so only its last entry belongs to this one. It must
        // not be empty, because back() on an empty list is undefined.
        ASSERT_FALSE(handles.help->asked.isEmpty()) << c.item;
        EXPECT_EQ(handles.help->asked.back(), QLatin1String(c.asked)) << c.item;
    }
}

TEST_F(MenuTree, FOneInTheWindowOpensTheContentsAndTheHelpItemsTheirPages) {
    shell::FM1& window = Start();
    window.show();
    window.activateWindow();
    // The key works through the active window, and activation arrives only after a while.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    Item(window, "mnuHelp1(1)")->trigger();
    Item(window, "mnuHelp1(2)")->trigger();
    Item(window, "mnuHelp1(0)")->trigger();
    // Comparing the whole list also catches a request made twice or one that came from the wrong
    // item.
    EXPECT_EQ(handles.help->asked, (QStringList{"contents", "search", "how to use", "contents"}));
}

TEST_F(MenuTree, ARouteGivenLaterKeepsTheStatesOfTheOtherCommands) {
    shell::FM1& window = Start();
    RouteEveryCommand(window);
    window.SetToolbarMode(4);
    // Giving a route rebuilds the menu items. The states that mode 4 set just before must carry
    // over to the other commands.
    window.SetCommandRoute(shell::kMove, [] {});
    EXPECT_TRUE(Item(window, "mnuF(4)")->isEnabled()) << "Rename stays on in mode 4";
    EXPECT_TRUE(Item(window, "mnuF(8)")->isEnabled()) << "Info stays on in mode 4";
    EXPECT_FALSE(Item(window, "mnuF(9)")->isEnabled()) << "Print stays off";
}

TEST_F(MenuTree, WithoutAHelpEngineTheHelpItemsAndTheKeyAreNotThere) {
    // Read while the program starts, so it has to be set before Start().
    withHelp = false;
    shell::FM1& window = Start();
    for (const char* absent : {"mnuHelp1(0)", "mnuHelp1(1)", "mnuHelp1(2)"}) {
        EXPECT_EQ(Item(window, absent), nullptr) << absent;
    }
    EXPECT_EQ(window.findChild<QObject*>("HelpKey"), nullptr);
    // The Help menu itself stays even when its help items are gone.
    ASSERT_NE(window.findChild<QMenu*>("mnuHelp"), nullptr);
}

TEST_F(MenuTree, ItemsOfCommandsWithoutARouteAreNotBuilt) {
    // No routes are added here, so the items found are those that Start() alone provides for.
    shell::FM1& window = Start();
    for (const char* present :
         {"mnuF(0)", "mnuF(1)", "mnuF(2)", "mnuF(4)", "mnuF(5)", "mnuF(6)", "mnuF(9)", "mnuF(10)",
          "mnuF(11)", "mnuO(1)", "mnuO(3)", "mnuO(4)", "mnuO(11)", "mnuHelp1(4)"}) {
        EXPECT_NE(Item(window, present), nullptr) << present;
    }
    // Command codes used as indexes into CommandAction; 7, 9 and 10 are not checked here.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15, 16}) {
        EXPECT_NE(window.CommandAction[static_cast<std::size_t>(code)], nullptr) << code;
    }
    ASSERT_NE(window.CommandAction[shell::kInfo], nullptr);
    EXPECT_EQ(Item(window, "mnuF(8)"), window.CommandAction[shell::kInfo]);
    QMenu* file = window.findChild<QMenu*>("mnuFile");
    ASSERT_NE(file, nullptr);
    // Separators are left out, so this compares only which items exist and in what order.
    QStringList shown;
    for (QAction* action : file->actions()) {
        if (!action->isSeparator()) {
            shown << action->text();
        }
    }
    EXPECT_EQ(shown, (QStringList{"&Move...", "&Copy...", "&Delete...", "&Rename...", "Save &As...",
                                  "&Batch", "&Info", "&Print...", "Cr&eate Directory", "Searc&h",
                                  "E&xit"}));
    EXPECT_EQ(Item(window, "mnuF(1)")->shortcut(), QKeySequence(Qt::Key_F8));
    // A route taken away takes its item; given again it brings it back, in its place.
    window.SetCommandRoute(shell::kPrint, nullptr);
    // Looked up by name again after each change, since a rebuild may replace the item.
    EXPECT_EQ(Item(window, "mnuF(9)"), nullptr);
    window.SetCommandRoute(shell::kPrint, [] {});
    ASSERT_NE(Item(window, "mnuF(9)"), nullptr);
    // Fetched anew for the same reason: the earlier pointer may belong to a menu that the rebuild
    // has replaced.
    QMenu* rebuilt = window.findChild<QMenu*>("mnuFile");
    ASSERT_NE(rebuilt, nullptr);
    const QStringList captions = Captions(rebuilt->actions());
    const auto info = captions.indexOf("&Info");
    // Without this check a missing caption would give -1, and mid() would cut out the wrong part
    // of the list.
    ASSERT_GE(info, 0);
    // Print has to return between its old neighbours and not at the end of the menu.
    EXPECT_EQ(captions.mid(info, 3), (QStringList{"&Info", "&Print...", "Cr&eate Directory"}));
}

TEST_F(MenuTree, TheProgramMenuListsTheUserProgramsOnceTheyCanRun) {
    shell::FM1& window = Start();
    QAction* program = Item(window, "mnuProgram");
    ASSERT_NE(program, nullptr);
    // The item is there from the start, but stays disabled while there are no programs to list and
    // no route to run them.
    EXPECT_FALSE(program->isEnabled());
    session->settings.programs = {{"Paint", "/usr/bin/paint"}, {"Notes", "/usr/bin/notes"}};
    std::vector<int> ran;
    // Holds a reference to the local vector, so the route may only be used while this test runs.
    window.routes.runUserProgram = [&ran](int index) { ran.push_back(index); };
    // Changing the programs or the route does not update the menu by itself; this call does. The
    // action fetched above stays the same one, as the checks on it afterwards rely on.
    window.RebuildProgramMenu();
    EXPECT_TRUE(program->isEnabled());
    // Entries count from 0, so the second program has index 1, and that index is what the route
    // receives.
    QAction* second = window.findChild<QAction*>("mnuProgUser(1)");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "Notes");
    second->trigger();
    EXPECT_EQ(ran, std::vector<int>{1});
    session->settings.programs.clear();
    window.RebuildProgramMenu();
    // An empty list disables the item again although the route is still set.
    EXPECT_FALSE(program->isEnabled());
    EXPECT_EQ(window.findChild<QAction*>("mnuProgUser(0)"), nullptr);
}

TEST_F(MenuTree, ExitClosesTheMainWindowAndExpandKeepsItsCaption) {
    shell::FM1& window = Start();
    Item(window, "mnuExpand")->trigger();
    EXPECT_TRUE(window.ExpandedLayout());
    EXPECT_EQ(Item(window, "mnuExpand")->text(), "&Expand");
    // The same item switches the layout back, and its caption does not change with the state.
    Item(window, "mnuExpand")->trigger();
    EXPECT_FALSE(window.ExpandedLayout());
    window.show();
    Item(window, "mnuF(13)")->trigger();
    // Lets a close that was only queued take place before the window is checked.
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
}

// Keeps the table usable in one pass from top to bottom: when a row is reached, the menu it goes
// into must already exist.
TEST(MenuTableRows, EveryParentIsAMenuBuiltBeforeItsItems) {
    std::set<std::string> menusSoFar;
    for (const shell::MenuRow& row : shell::MainMenuTable()) {
        // Rows without a parent have nothing to wait for. A row's own name is added only after
        // this check, so one that named itself as parent would fail.
        if (row.parent) {
            EXPECT_TRUE(menusSoFar.count(row.parent)) << row.name;
        }
        if (row.kind == shell::MenuKind::TopMenu || row.kind == shell::MenuKind::Submenu) {
            menusSoFar.insert(row.name);
        }
    }
}

} // namespace
} // namespace kv
