// The main window's commands: the menu tree, the command actions and their dispatcher, the
// toolbar modes, the menus while playing, the colour menus and the View Files switches.
#include "app/Session.h"
#include "platform/desktop/MessageStyle.h"
#include "shell/FM1.h"
#include "shell/buttons/MainToolbar.h"
#include "shell/buttons/ViewPanel.h"
#include "shell/commands/CommandCodes.h"
#include "shell/commands/EventHook.h"
#include "shell/commands/MenuTable.h"
#include "shell/commands/ToolbarModes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

namespace kv::shell {

namespace {

// Captions of the commands that have buttons but no menu item.
const char* ButtonCaption(int code) {
    switch (code) {
    case kViewActualSize:
        return "View 1:1";
    case kViewFullScreen:
        return "View Full Screen";
    case kTextEditor:
        return "Text Editor";
    case kOnLineViewer:
        return "On-Line Viewer";
    case kPreferences:
        return "Preferences";
    case kResetPreferences:
        return "Reset Preferences";
    case kOpenFileAs:
        return "Open File As...";
    default:
        return "";
    }
}

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope covers early returns, and the deleted copies keep a second destructor from popping a
// cursor it did not push.
struct OverrideCursor {
    OverrideCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

// Item may be null, as it is for a command without a route. Kept leaves the item in whatever state
// it has.
void Enable(QAction* item, ModeEffect effect) {
    if (item && effect != ModeEffect::Kept) {
        item->setEnabled(effect == ModeEffect::On);
    }
}

// A new command starts as nothing-open has it, one the modes keep as its menu item starts.
bool StartsEnabled(int code) {
    // The code indexes the mode's array directly, so it must lie in 0 to kCommandCount - 1.
    const ModeEffect effect =
        ToolbarMode(kFirstToolbarMode).commands[static_cast<std::size_t>(code)];
    if (effect != ModeEffect::Kept) {
        return effect == ModeEffect::On;
    }
    // Reached only when the first mode says Kept. Code 0 would then take the enabled state of the
    // Move row, while a command with a button but no menu row ends at true.
    for (const MenuRow& row : MainMenuTable()) {
        if (row.route == MenuRoute::Command && row.argument == code) {
            return row.enabled;
        }
    }
    return true;
}

// The colour menu items of a group, by index.
QString ColourItemName(ColourGroup group, int index) {
    // The result has to match the names in the menu table: Increase with index 2 gives mnuIC(2).
    const char* prefix = group == ColourGroup::Reduce     ? "mnuRC"
                         : group == ColourGroup::Increase ? "mnuIC"
                                                          : "mnuDith";
    return QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(index);
}

} // namespace

// The order matters. Routes come first because BuildMenuItems creates actions only for commands
// that have one, and the F1 filter must exist before BuildMenuItems installs it on the menus.
void FM1::BuildMenus() {
    WireCommandRoutes(*this, session_, routes);
    menuBar()->setObjectName("FM1MenuBar");
    // F1 in a menu shows the highlighted item's topic; in the window, the contents. Both come
    // with the help engine.
    menuHelpKeys_ = new EventHook(this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 || !session_.services.help) {
            return false;
        }
        // The cast holds because this filter is installed on the menus alone. A context that is
        // not positive means no topic, and the contents open instead.
        const int context = HelpContextOf(static_cast<QMenu*>(watched)->activeAction());
        if (context > 0) {
            session_.services.help->ShowTopic(context);
        } else {
            session_.services.help->ShowContents();
        }
        return true;
    });
    // The help service is tested once here; the shortcut's handler relies on it still being there.
    if (session_.services.help) {
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
        f1->setObjectName("HelpKey");
        connect(f1, &QShortcut::activated, this,
                [this] { session_.services.help->ShowContents(); });
    }
    BuildMenuItems();
    ConnectListKeysAndMouse();
}

// Runs at start and again on each rebuild. The menu tree is made anew, but command actions outlive
// it, so a rebuild changes only those whose route came or went.
void FM1::BuildMenuItems() {
    for (int code = 0; code < kCommandCount; ++code) {
        const auto index = static_cast<std::size_t>(code);
        // A command whose route was withdrawn loses its action. Deleting a QAction also takes it
        // off the widgets showing it, and a null pointer is harmless to delete.
        if (!routes.command[index]) {
            delete CommandAction[index];
            CommandAction[index] = nullptr;
            continue;
        }
        // An existing action keeps its present enabled state. Connecting it again would make one
        // click run the command twice.
        if (CommandAction[index]) {
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(ButtonCaption(code)), this);
        action->setObjectName(QStringLiteral("CommandAction(%1)").arg(code));
        action->setEnabled(StartsEnabled(code));
        connect(action, &QAction::triggered, this, [this, code] { FileCommand(code); });
        CommandAction[index] = action;
    }
    // Tells the tree builder which rows have something behind them. Exit, Expand, the View Files
    // switches, the colour items, separators and plain menus reach the default and count as
    // present.
    const auto present = [this](const MenuRow& row) {
        switch (row.route) {
        case MenuRoute::Command:
            return CommandAction[static_cast<std::size_t>(row.argument)] != nullptr;
        case MenuRoute::CopyToClipboard:
            return bool(routes.copyToClipboard);
        case MenuRoute::LabelDisk:
            return bool(routes.labelDisk);
        case MenuRoute::Properties:
            return bool(routes.properties);
        case MenuRoute::ViewFullSize:
            return bool(routes.viewFullSize);
        case MenuRoute::Palette:
            return bool(routes.palette);
        case MenuRoute::About:
            return bool(routes.about);
        case MenuRoute::HelpContents:
        case MenuRoute::HelpSearch:
        case MenuRoute::HelpHowToUse:
            return session_.services.help != nullptr;
        default:
            return true;
        }
    };
    menus = BuildMenuTree(*menuBar(), MainMenuTable(), present, [this](int code) {
        return CommandAction[static_cast<std::size_t>(code)];
    });
    for (const auto& [item, row] : menus.rows) {
        ConnectMenuItem(item, *row);
    }
    // The old entries point at items of the previous tree, so the map is emptied before it is
    // filled. An item left out of the tree gets no entry.
    mnuO.clear();
    for (int index = 0; index <= 11; ++index) {
        if (QAction* item = menus.Item(QStringLiteral("mnuO(%1)").arg(index))) {
            mnuO[index] = item;
        }
    }
    mnuExpand = menus.Item("mnuExpand");
    mnuOV1 = menus.Item("mnuOV(1)");
    mnuOptions = menus.Menu("mnuOptions");
    // An open popup receives the key presses itself, so every menu needs the filter, and after a
    // rebuild the menus are new objects.
    for (const auto& [name, menu] : menus.menus) {
        menu->installEventFilter(menuHelpKeys_);
    }
}

// An empty function withdraws the command, since BuildMenuItems then deletes its action. The
// toolbar is handed the actions again because pointers in the array may have changed.
void FM1::SetCommandRoute(int code, std::function<void()> route) {
    if (code < 0 || code >= kCommandCount) {
        return;
    }
    routes.command[static_cast<std::size_t>(code)] = std::move(route);
    RebuildMenus();
    if (Toolbar) {
        Toolbar->SetCommandActions(CommandAction);
    }
}

void FM1::RebuildMenus() {
    // The playing state is undone before the teardown and applied again at the end, so that what
    // it remembers about enabled items is read from the new tree and not from the deleted one.
    const bool playing = menusWhilePlaying_;
    if (playing) {
        SetMenusWhilePlaying(false);
    }
    // Expand sits directly on the menu bar and belongs to no menu, so deleting the menus would not
    // remove it.
    if (mnuExpand) {
        menuBar()->removeAction(mnuExpand);
        delete mnuExpand;
    }
    for (const auto& [name, menu] : menus.menus) {
        if (!menu->parent() || menu->parent() == menuBar()) {
            menuBar()->removeAction(menu->menuAction());
        }
    }
    for (const auto& [name, menu] : menus.menus) {
        if (menu->parent() == menuBar()) {
            delete menu; // with its submenus and its own items
        }
    }
    menus = {};
    mnuExpand = nullptr;
    BuildMenuItems();
    // New items carry the table's starting marks, so the current state is put back. setChecked
    // does not emit triggered, so the slots behind these items do not run.
    mnuOV1->setChecked(hiddenShown_);
    if (QAction* system = menus.Item("mnuOV(2)")) {
        system->setChecked(systemShown_);
    }
    ShowColourChecks(ColourChoicesShown());
    // User programs have no rows in the table; without this call the new Program menu would stay
    // empty.
    RebuildProgramMenu();
    if (playing) {
        SetMenusWhilePlaying(true);
    }
}

// Called once for each item of a new tree. Route functions are looked up through this when the
// item is chosen, not copied here, so a replaced function takes effect without a new connection.
void FM1::ConnectMenuItem(QAction* item, const MenuRow& row) {
    switch (row.route) {
    case MenuRoute::Exit:
        connect(item, &QAction::triggered, this, &QWidget::close);
        break;
    case MenuRoute::Expand:
        connect(item, &QAction::triggered, this, &FM1::ToggleExpandedLayout);
        break;
    case MenuRoute::ShowHidden:
        // triggered passes the item's new check state, which becomes the argument of the slot.
        connect(item, &QAction::triggered, this, &FM1::SetHiddenShown);
        break;
    case MenuRoute::ShowSystem:
        connect(item, &QAction::triggered, this, &FM1::SetSystemShown);
        break;
    case MenuRoute::ReduceColours:
    case MenuRoute::IncreaseColours:
    case MenuRoute::DitherMethod: {
        // The row's argument is the choice within its group: mnuRC(2) leads to
        // ChooseColourOption(Reduce, 2).
        const ColourGroup group = row.route == MenuRoute::ReduceColours     ? ColourGroup::Reduce
                                  : row.route == MenuRoute::IncreaseColours ? ColourGroup::Increase
                                                                            : ColourGroup::Dither;
        connect(item, &QAction::triggered, this,
                [this, group, index = row.argument] { ChooseColourOption(group, index); });
        break;
    }
    case MenuRoute::HelpContents:
        // Help items are present only when the help service exists, so the handler does not test
        // for it.
        connect(item, &QAction::triggered, this,
                [this] { session_.services.help->ShowContents(); });
        break;
    case MenuRoute::HelpSearch:
        connect(item, &QAction::triggered, this,
                [this] { session_.services.help->ShowKeywordSearch(); });
        break;
    case MenuRoute::HelpHowToUse:
        connect(item, &QAction::triggered, this,
                [this] { session_.services.help->ShowHowToUseHelp(); });
        break;
    case MenuRoute::CopyToClipboard:
        connect(item, &QAction::triggered, this, [this] { routes.copyToClipboard(); });
        break;
    case MenuRoute::ViewFullSize:
        connect(item, &QAction::triggered, this, [this] { routes.viewFullSize(); });
        break;
    case MenuRoute::LabelDisk:
        connect(item, &QAction::triggered, this, [this] {
            // The volume label is not offered on the NT kind of system.
            if (session_.app.WindowsKind == settings::WindowsKind::WinNT) {
                // The setting silences only the sound; the message appears either way.
                if (session_.settings.windowsIni.soundsOn) {
                    PlaySound(platform::kExclamation);
                }
                session_.services.prompter->MessageBox(
                    QStringLiteral("Volume Label not supported for Window NT 3.5"),
                    platform::kExclamation, session_.app.AppTitle);
                return;
            }
            routes.labelDisk();
        });
        break;
    case MenuRoute::Properties:
        connect(item, &QAction::triggered, this, [this] {
            CloseMedia();
            routes.properties();
        });
        break;
    case MenuRoute::Palette:
        connect(item, &QAction::triggered, this, [this] { routes.palette(); });
        break;
    case MenuRoute::About:
        connect(item, &QAction::triggered, this, [this] { routes.about(); });
        break;
    case MenuRoute::Command: // the command action is connected once, to FileCommand
    case MenuRoute::None:
        break;
    }
}

// Menu items, toolbar buttons and list keys all end here. Key handlers call it directly and so
// bypass the action's own enabled check, which is why it is repeated below. The tip is cleared
// first, so it goes even when the command is refused.
void FM1::FileCommand(int code) {
    if (clearTip) {
        clearTip();
    }
    if (code < 0 || code >= kCommandCount) {
        return;
    }
    if (StopsOnEmptySelection(code) && session_.selection.SelectedCount == 0) {
        return;
    }
    // BuildMenuItems keeps an action only for a code with a route, so an action found here means
    // there is a function to call.
    QAction* action = CommandAction[static_cast<std::size_t>(code)];
    if (!action || !action->isEnabled()) {
        return;
    }
    routes.command[static_cast<std::size_t>(code)]();
}

void FM1::ShowInformationPage() {
    if (!session_.selection.CurrentFile.isEmpty()) {
        ShowFileInfo(true);
        return;
    }
    // ToggleExpandedLayout flips the state, so calling it while already expanded would fold the
    // layout and hide the page wanted here.
    if (!expandedLayout_) {
        ToggleExpandedLayout();
    }
    SelectTab(1);
}

// A mode outside the known range still applies whatever row ToolbarMode returns for it, but is not
// remembered in toolbarMode_.
void FM1::SetToolbarMode(int mode) {
    const ToolbarModeRow row = ToolbarMode(mode);
    if (mode >= kFirstToolbarMode && mode <= kLastToolbarMode) {
        toolbarMode_ = mode;
    }
    for (int code = 0; code < kCommandCount; ++code) {
        Enable(CommandAction[static_cast<std::size_t>(code)],
               row.commands[static_cast<std::size_t>(code)]);
    }
    Enable(menus.Item("mnuO(0)"), row.copyToClipboard);
    Enable(menus.Item("mnuO(7)"), row.viewFullSize);
    for (const char* colourMenu : {"mnuO(8)", "mnuO(9)", "mnuO(10)"}) {
        Enable(menus.Item(colourMenu), row.colourMenus);
    }
    Enable(menus.Item("mnuO(11)"), row.palette);
}

// Locks the menus during play and restores them afterwards. A repeated call changes nothing,
// except that a repeated false still refreshes the tab labels.
void FM1::SetMenusWhilePlaying(bool playing) {
    if (playing == menusWhilePlaying_) {
        if (!playing) {
            ShowTabLabels012();
        }
        return;
    }
    menusWhilePlaying_ = playing;
    QAction* expand = menus.Item("mnuExpand");
    QAction* program = menus.Item("mnuProgram");
    if (playing) {
        // isHidden reports the button's own flag, not whether a parent hides it. Only a button
        // hidden here is shown again afterwards.
        launchHiddenWhilePlaying_ = !CmdLaunch.isHidden();
        if (launchHiddenWhilePlaying_) {
            CmdLaunch.hide();
        }
        // Despite their names, these record that the item was enabled when play began. An item
        // already disabled then is left alone in both directions, so stopping does not enable it
        // by mistake.
        expandDisabledWhilePlaying_ = expand && expand->isEnabled();
        programDisabledWhilePlaying_ = program && program->isEnabled();
    } else if (launchHiddenWhilePlaying_) {
        launchHiddenWhilePlaying_ = false;
        CmdLaunch.show();
    }
    for (const char* name : {"mnuFile", "mnuOptions", "mnuHelp"}) {
        if (QAction* menu = menus.Item(name)) {
            menu->setEnabled(!playing);
        }
    }
    if (expand && expandDisabledWhilePlaying_) {
        expand->setEnabled(!playing);
    }
    if (program && programDisabledWhilePlaying_) {
        program->setEnabled(!playing);
    }
    if (!playing) {
        ShowTabLabels012();
    }
}

ColourChoices FM1::ColourChoicesShown() const {
    const auto& init = session_.settings.init;
    return {init.ditherMethod, init.colourReduction, init.colourIncrease};
}

// Makes each group behave like radio buttons: one index is checked and the others cleared. As
// setChecked does not emit triggered, this does not call back into ChooseColourOption.
void FM1::ShowColourChecks(const ColourChoices& choices) {
    const std::pair<ColourGroup, int> groups[] = {{ColourGroup::Reduce, choices.reduce},
                                                  {ColourGroup::Increase, choices.increase},
                                                  {ColourGroup::Dither, choices.dither}};
    for (const auto& [group, chosen] : groups) {
        for (int index = 0; index < ColourItemCount(group); ++index) {
            if (QAction* item = menus.Item(ColourItemName(group, index))) {
                item->setChecked(index == chosen);
            }
        }
    }
}

// Qt has already flipped the clicked item's mark when this runs, so the marks are set again on
// both paths. No result from ChooseColour means there is nothing to change.
void FM1::ChooseColourOption(ColourGroup group, int index) {
    const ColourChoices current = ColourChoicesShown();
    const std::optional<ColourChoices> next = ChooseColour(current, group, index);
    if (!next) {
        // The checked item chosen again keeps its mark.
        ShowColourChecks(current);
        return;
    }
    OverrideCursor hourglass;
    auto& init = session_.settings.init;
    // All three values are stored, because ChooseColour returns a complete set and not just the
    // group clicked.
    init.ditherMethod = next->dither;
    init.colourReduction = next->reduce;
    init.colourIncrease = next->increase;
    ShowColourChecks(*next);
    if (routes.applyColourOptions) {
        routes.applyColourOptions(next->dither, next->reduce, next->increase);
    }
}

// systemShown_ is also the source from which RebuildMenus restores the mark.
void FM1::SetSystemShown(bool shown) {
    systemShown_ = shown;
    if (QAction* item = menus.Item("mnuOV(2)")) {
        item->setChecked(shown);
    }
    RefreshFileList();
    UpdateMainCaption();
    ShowDirectoryTotals();
}

void FM1::RebuildProgramMenu() {
    QMenu* menu = menus.Menu("mnuProgram");
    if (!menu) {
        return;
    }
    // actions() returns a copy of the list, so an item leaving the menu as it is deleted does not
    // disturb the loop.
    for (QAction* item : menu->actions()) {
        delete item; // none of them is running: the rebuild comes from elsewhere
    }
    if (routes.runUserProgram) {
        int index = 0;
        for (const auto& program : session_.settings.programs) {
            QAction* item = menu->addAction(program.caption);
            item->setObjectName(QStringLiteral("mnuProgUser(%1)").arg(index));
            // The index is the program's position in the settings, so a change to that list needs
            // this rebuild to keep captions and programs together.
            connect(item, &QAction::triggered, this,
                    [this, index] { routes.runUserProgram(index); });
            ++index;
        }
    }
    const bool any = !menu->actions().isEmpty();
    // During play the menu must stay disabled, so the result is only noted. If the first program
    // is added while playing, the flag becomes true and SetMenusWhilePlaying(false) then enables
    // the menu.
    if (menusWhilePlaying_) {
        programDisabledWhilePlaying_ = any;
    } else {
        menu->menuAction()->setEnabled(any);
    }
}

// Toolbar must exist by now. Until this has run clearTip is empty, which FileCommand allows for.
void FM1::ConnectToolbar() {
    Toolbar->SetCommandActions(CommandAction);
    connect(Toolbar->Panel, &ViewPanel::toggled, this, &FM1::SetViewScreen);
    connect(Toolbar->Panel, &ViewPanel::audioControllerRequested, this, [this] {
        if (routes.audioController) {
            routes.audioController();
        }
    });
    clearTip = [this] { Toolbar->Tips->HideTip(); };
}

// Brings the window in line with the loaded settings. The menus must already be built, or the
// marks and program entries have nowhere to go.
void FM1::ApplyStartCommandStates() {
    const auto& init = session_.settings.init;
    SetViewScreen(init.flagD == 1);
    if (Toolbar) {
        Toolbar->Panel->SetViewScreenOn(init.flagD == 1);
    }
    ShowColourChecks(ColourChoicesShown());
    RebuildProgramMenu();
}

} // namespace kv::shell
