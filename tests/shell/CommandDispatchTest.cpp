// The dispatcher, the launch command, the mouse rules, the view screen and the menus while
// playing, as the user reaches them in the main window.
#include "CommandsProgram.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/fs/Attributes.h"
#include "shell/MediaTypes.h"
#include "shell/commands/CommandCodes.h"
#include "shell/commands/MouseRules.h"
#include "shell/launcher/LauncherChoice.h"

#include <QMenuBar>
#include <QPushButton>

namespace kv {
namespace {

using info::CurrentPlayer;

// The code serves as the index into CommandAction, as the argument of FileCommand and as the key
// of the run counts.
struct EmptySelectionCase {
    int code;
    bool stops;
};

std::ostream& operator<<(std::ostream& out, const EmptySelectionCase& c) {
    return out << "code " << c.code;
}

const EmptySelectionCase kEmptySelection[] = {
    {0, false},  {1, false},  {2, false},  {3, false},  {4, false},  {5, true},
    {6, true},   {7, false},  {8, false},  {9, true},   {10, true},  {11, true},
    {12, false}, {13, false}, {14, false}, {15, false}, {16, false},
};

class EmptySelection : public test::CommandsProgram,
                       public ::testing::WithParamInterface<EmptySelectionCase> {};

// Checks the rule by itself and then through FileCommand. The counts add up over the test: a
// command that needs a selection goes 0, 1, 1 and any other 1, 2, 2.
TEST_P(EmptySelection, StopsOnlyTheCommandsThatNeedASelection) {
    const EmptySelectionCase& c = GetParam();
    EXPECT_EQ(shell::StopsOnEmptySelection(c.code), c.stops);
    shell::FM1& window = Start();
    RouteEveryCommand(window);
    int tipsCleared = 0;
    window.clearTip = [&tipsCleared] { ++tipsCleared; };
    // A disabled command does nothing, so it is enabled by hand; otherwise a count of 0 would not
    // show that the empty selection stopped it.
    window.CommandAction[static_cast<std::size_t>(c.code)]->setEnabled(true);
    ASSERT_EQ(session->selection.SelectedCount, 0);
    window.FileCommand(c.code);
    EXPECT_EQ(runs[c.code], c.stops ? 0 : 1);
    EXPECT_EQ(tipsCleared, 1) << "the tip goes first, whatever happens next";
    // With a file selected every command runs.
    ClickRow(window, RowOf(window, "a.bmp"));
    ASSERT_EQ(session->selection.SelectedCount, 1);
    // Enabled again after the click, so that the count still depends on the selection alone.
    window.CommandAction[static_cast<std::size_t>(c.code)]->setEnabled(true);
    window.FileCommand(c.code);
    EXPECT_EQ(runs[c.code], c.stops ? 1 : 2);
    // A disabled command does nothing, selection or not.
    window.CommandAction[static_cast<std::size_t>(c.code)]->setEnabled(false);
    window.FileCommand(c.code);
    EXPECT_EQ(runs[c.code], c.stops ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Codes, EmptySelection, ::testing::ValuesIn(kEmptySelection),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// Each option gives the two mouse actions in opposite order, so launching and playing are both
// within reach whichever one is set.
TEST(MouseRuleTable, ButtonTwoDoesTheOppositeOfTheDoubleClick) {
    EXPECT_EQ(shell::DoubleClickAction(shell::kMouseLaunches), shell::ListAction::Launch);
    EXPECT_EQ(shell::Button2Action(shell::kMouseLaunches), shell::ListAction::PlayPreview);
    EXPECT_EQ(shell::DoubleClickAction(shell::kMousePlays), shell::ListAction::PlayPreview);
    EXPECT_EQ(shell::Button2Action(shell::kMousePlays), shell::ListAction::Launch);
}

struct TypeIndexCase {
    const char* path;
    int row;
};

// The extension is compared without regard to case, so a.bmp and A.BMP both give row 2. An unknown
// extension and a name without one fall back to row 0.
TEST(LaunchTypeIndex, IsTheRowOfTheFilesTypeOrTheDefault) {
    const shell::MediaTypeTable table;
    const TypeIndexCase cases[] = {{"/p/a.bmp", 2},       {"/p/A.BMP", 2},     {"/p/b.kvb", 3},
                                   {"/p/photo.jpeg", 12}, {"/p/x.avi", 1},     {"/p/w.wpg", 23},
                                   {"/p/pic.png", 24},    {"/p/notes.txt", 0}, {"/p/plain", 0}};
    for (const TypeIndexCase& c : cases) {
        EXPECT_EQ(shell::MediaTypeIndexOf(table, c.path), c.row) << c.path;
    }
}

// One call of the runFile route: the file and its row in the media type table, which is 2 for the
// .bmp files used here.
struct Launched {
    QByteArray path;
    int typeIndex;
    bool operator==(const Launched&) const = default;
};

class ListActions : public test::CommandsProgram {
protected:
    // Replaces the routes that run a file and play an element with recorders, so no program starts
    // and the tests can compare the calls.
    shell::FM1& StartRecording(int mouseOption) {
        shell::FM1& window = Start();
        window.routes.runFile = [this](const QByteArray& path, int typeIndex) {
            ran.push_back({path, typeIndex});
        };
        window.routes.playElement = [this] { ++plays; };
        window.SetMouseOption(mouseOption);
        return window;
    }

    std::vector<Launched> ran;
    int plays = 0;
};

TEST_F(ListActions, WithLaunchChosenTheDoubleClickLaunchesAndButtonTwoPlays) {
    shell::FM1& window = StartRecording(shell::kMouseLaunches);
    DoubleClickRow(window, RowOf(window, "a.bmp"));
    EXPECT_EQ(ran, (std::vector<Launched>{{PathOf("a.bmp"), 2}}));
    EXPECT_EQ(plays, 0);
    // The recorder starts nothing, so the closed player is the work of the launch command itself.
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer)
        << "the element closes before its program starts";
    ClickRow(window, RowOf(window, "b.bmp"), Qt::RightButton);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(session->playback.CurrentPath, PathOf("b.bmp"));
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewImage);
    // Playback and selection are separate states: CurrentPath has moved to b.bmp while CurrentFile
    // still names a.bmp.
    EXPECT_EQ(session->selection.CurrentFile, PathOf("a.bmp")) << "button 2 selects nothing";
}

TEST_F(ListActions, WithPlayChosenTheDoubleClickPlaysAndButtonTwoLaunches) {
    shell::FM1& window = StartRecording(shell::kMousePlays);
    // With the view screen off a selection opens no preview, so the PreviewImage player found
    // below comes from the play action and not from the first click.
    window.SetViewScreen(false);
    DoubleClickRow(window, RowOf(window, "a.bmp"));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(session->playback.CurrentPath, PathOf("a.bmp"));
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewImage);
    ClickRow(window, RowOf(window, "c.bmp"), Qt::RightButton);
    EXPECT_EQ(ran, (std::vector<Launched>{{PathOf("c.bmp"), 2}}));
    EXPECT_EQ(plays, 1);
}

TEST_F(ListActions, TheLaunchButtonAndEnterLaunchTheCurrentFile) {
    shell::FM1& window = StartRecording(shell::kMouseLaunches);
    window.File1.setFocus();
    // Enter obeys the launch button's state, so this key press must leave the record empty.
    QTest::keyClick(&window.File1, Qt::Key_Return);
    EXPECT_TRUE(ran.empty()) << "nothing selected: the launch button is disabled";
    ClickRow(window, RowOf(window, "b.bmp"));
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewImage);
    auto* launch = window.findChild<QPushButton*>("CmdLaunch");
    ASSERT_NE(launch, nullptr);
    ASSERT_TRUE(launch->isEnabled());
    QTest::mouseClick(launch, Qt::LeftButton);
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
    // Launching closed the preview but kept the selection, so Enter launches b.bmp a second time
    // and the record holds two equal entries.
    QTest::keyClick(&window.File1, Qt::Key_Return);
    EXPECT_EQ(ran, (std::vector<Launched>{{PathOf("b.bmp"), 2}, {PathOf("b.bmp"), 2}}));
}

TEST_F(ListActions, FileListKeysDeleteAndTheArrows) {
    shell::FM1& window = StartRecording(shell::kMouseLaunches);
    RouteEveryCommand(window);
    ClickRow(window, RowOf(window, "a.bmp"));
    window.File1.setFocus();
    QTest::keyClick(&window.File1, Qt::Key_Delete);
    EXPECT_EQ(runs[shell::kDelete], 1);
    // Set to 2 as if the right button had been used last; the arrow key has to put it back to 1,
    // or the move would not count as a selection.
    session->selection.ClickButton = 2;
    QTest::keyClick(&window.File1, Qt::Key_Down);
    EXPECT_EQ(session->selection.ClickButton, 1);
    EXPECT_EQ(session->selection.CurrentFile, PathOf("b.bmp")) << "Down selects as button 1";
}

TEST_F(ListActions, WithTheViewScreenOffASelectionIsOnlyDescribed) {
    // Flag D (position 5) off.
    shell::FM1& window = StartRecording(shell::kMouseLaunches);
    // Proves the starting point first, so that the result below can be put down to the changed
    // flag.
    ASSERT_TRUE(window.ViewScreenOn()) << "the default Init has flag D on";
    window.close();
    // The first program and its session are taken down before a second start with another Init.
    // From here on the window is reached through the new reference.
    program.reset();
    session.reset();
    // Position 5, counted from 1, is the fifth digit: 11100 here against 11101 in the default.
    shell::FM1& again = Start("Init=111001000000000401010101000000000000010000\n");
    EXPECT_FALSE(again.ViewScreenOn());
    ClickRow(again, RowOf(again, "a.bmp"));
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::NoPlayer);
    // The file is still described and its information command stays available, although no player
    // has opened it.
    EXPECT_TRUE(again.InfoPanel1.InfoShown);
    EXPECT_EQ(again.ToolbarModeShown(), 4);
    ASSERT_NE(again.CommandAction[shell::kInfo], nullptr);
    EXPECT_TRUE(again.CommandAction[shell::kInfo]->isEnabled());
    // The switch takes effect at the next selection, so another row is clicked to see the preview
    // open.
    again.SetViewScreen(true);
    ClickRow(again, RowOf(again, "b.bmp"));
    EXPECT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewImage);
}

class MenusWhilePlaying : public test::CommandsProgram {};

TEST_F(MenusWhilePlaying, TakeTheMenusAndTheLaunchButtonAwayAndGiveBackWhatWasThere) {
    shell::FM1& window = Start();
    // The program menu is enabled only when there is a program to list, so one is stored and the
    // menu rebuilt before its state is compared.
    session->settings.programs = {{"Paint", "/usr/bin/paint"}};
    window.routes.runUserProgram = [](int) {};
    window.RebuildProgramMenu();
    ClickRow(window, RowOf(window, "a.bmp"));
    auto* launch = window.findChild<QPushButton*>("CmdLaunch");
    window.show();
    ASSERT_TRUE(launch->isVisible());
    // Switching on has to remember each menu's state, since switching off restores those states
    // instead of enabling everything.
    window.SetMenusWhilePlaying(true);
    for (const char* name : {"mnuFile", "mnuOptions", "mnuHelp", "mnuProgram", "mnuExpand"}) {
        EXPECT_FALSE(Item(window, name)->isEnabled()) << name;
    }
    EXPECT_FALSE(launch->isVisible());
    window.SetMenusWhilePlaying(false);
    for (const char* name : {"mnuFile", "mnuOptions", "mnuHelp", "mnuProgram", "mnuExpand"}) {
        EXPECT_TRUE(Item(window, name)->isEnabled()) << name;
    }
    EXPECT_TRUE(launch->isVisible());
    // What was off before the play stays off after it.
    Item(window, "mnuExpand")->setEnabled(false);
    session->settings.programs.clear();
    window.RebuildProgramMenu();
    window.SetMenusWhilePlaying(true);
    window.SetMenusWhilePlaying(false);
    EXPECT_FALSE(Item(window, "mnuExpand")->isEnabled());
    EXPECT_FALSE(Item(window, "mnuProgram")->isEnabled());
    EXPECT_TRUE(Item(window, "mnuFile")->isEnabled());
}

TEST_F(MenusWhilePlaying, ASoundPlayingInThePreviewTakesTheMenusUntilItEnds) {
    test::WavLayout wave;
    wave.format = test::WaveFormatOf(1, 1, 22050, 16);
    // At 22050 samples a second and 2 bytes a sample, a second takes 44100 bytes. A fifth of that
    // is 8820 bytes, a sound of 0.2 seconds.
    wave.dataBytes = 22050 * 2 / 5;
    const auto bytes = test::BuildWav(wave);
    // Written before the start, so the file is there when the window first lists the folder.
    home.Write("tree/sound.wav", std::string(bytes.begin(), bytes.end()));
    shell::FM1& window = Start();
    window.show();
    ClickRow(window, RowOf(window, "sound.wav"));
    ASSERT_EQ(session->playback.CurrentPlayer, CurrentPlayer::PreviewAudioWav);
    auto* play = window.findChild<QPushButton*>("CmdMCI(0)");
    ASSERT_NE(play, nullptr);
    play->click();
    ASSERT_EQ(session->playback.PlayState, "Playing");
    // mnuProgram is left out because no user program is stored in this test, and that menu is off
    // with an empty list anyway.
    for (const char* name : {"mnuFile", "mnuOptions", "mnuHelp", "mnuExpand"}) {
        EXPECT_FALSE(Item(window, name)->isEnabled()) << name;
    }
    EXPECT_FALSE(window.CmdLaunch.isVisible());
    // qWaitFor keeps handling events while it waits, which lets the end of the sound reach the
    // window. It returns as soon as the condition holds; 15 seconds is just the upper limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return session->playback.PlayFinished; }, 15'000));
    for (const char* name : {"mnuFile", "mnuOptions", "mnuHelp", "mnuExpand"}) {
        EXPECT_TRUE(Item(window, name)->isEnabled()) << name;
    }
    EXPECT_TRUE(window.CmdLaunch.isVisible());
}

TEST_F(MenusWhilePlaying, LabelDiskIsRefusedOnTheNtKindWithItsMessage) {
    shell::FM1& window = Start();
    int dialogs = 0;
    window.routes.labelDisk = [&dialogs] { ++dialogs; };
    // The menus are rebuilt after the route is set, so that the item is made with the route in
    // place.
    window.RebuildMenus();
    QAction* label = Item(window, "mnuO(3)");
    ASSERT_NE(label, nullptr);
    label->trigger();
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(handles.prompter->shown.empty());
    // The kind changes after the menu was built and the same item is triggered again, so the
    // refusal depends on the kind at the moment of the choice.
    session->app.WindowsKind = settings::WindowsKind::WinNT;
    label->trigger();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "Volume Label not supported for Window NT 3.5");
    EXPECT_EQ(handles.prompter->shown[0].style, platform::kExclamation);
}

TEST_F(MenusWhilePlaying, TheInfoCommandBringsTheInformationPage) {
    shell::FM1& window = Start();
    ClickRow(window, RowOf(window, "a.bmp"));
    // Starts from page 0, so that finding page 1 afterwards shows that the command moved there.
    window.SelectTab(0);
    // Triggering a disabled QAction does nothing, so the command is enabled first.
    window.CommandAction[shell::kInfo]->setEnabled(true);
    window.CommandAction[shell::kInfo]->trigger();
    EXPECT_TRUE(window.ExpandedLayout());
    EXPECT_EQ(window.VisibleTab(), 1);
}

TEST_F(MenusWhilePlaying, TheSystemSwitchListsSystemFilesAndKeepsItsMark) {
    shell::FM1& window = Start();
    // A true result means that the attribute could not be set. The test is then skipped, because
    // c.bmp would be listed like an ordinary file.
    if (fs::SetAttributes((tree / "c.bmp").string(), fs::kAttrSystem)) {
        GTEST_SKIP() << "this file system keeps no DOS attributes";
    }
    // The attribute was set after the window had started, so the list has to be read again. RowOf
    // gives a negative number for a name that is not listed.
    window.RefreshFileList();
    EXPECT_LT(RowOf(window, "c.bmp"), 0) << "a system file is not listed";
    QAction* system = Item(window, "mnuOV(2)");
    ASSERT_NE(system, nullptr);
    system->trigger();
    EXPECT_TRUE(window.SystemShown());
    EXPECT_TRUE(system->isChecked());
    // No refresh is called here: the switch itself has to list the files again, both when it goes
    // on and when it goes off.
    EXPECT_GE(RowOf(window, "c.bmp"), 0);
    system->trigger();
    EXPECT_FALSE(window.SystemShown());
    EXPECT_FALSE(system->isChecked());
    EXPECT_LT(RowOf(window, "c.bmp"), 0);
}

} // namespace
} // namespace kv
