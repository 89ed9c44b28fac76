/*
 * Drives the batch page through its real window: each test starts the program, fills or selects
 * lists, clicks controls by object name, then compares the rows, labels, beeps and messages that
 * result. The fixture replaces the file dialog with a hook that returns a path set by the test,
 * while messages are answered from scripted replies and recorded, so both have to be set before
 * the click that needs them. Batch entries are compared by the raw path bytes stored in each row,
 * not by the displayed text. Parameterized suites hold the case tables for button states,
 * removing, moving, loading, failed saves and missing files.
 */
#include "batch/list/BatchList.h"

#include "common/DisplayName.h"
#include "common/SignedNumber.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/formats/FaultyBatchIo.h"
#include "shell/CommandsProgram.h"
#include "shell/commands/ToolbarModes.h"
#include "shell/pictures/PictureButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

namespace kv::test {

namespace {

// Options line shared by the generated batch files, 42 characters long. The length matters: a line
// of another length still lets the entries load, but the offer to use the batch settings is then
// not made. Tests that need other options change a copy.
const std::string kOptions = "111011000000000401010101000000000000010000";
// Twelve digits, read in groups of three: a line starting with 250 gives a video volume of 250 in
// the settings test below.
const std::string kVolumes = "500500500150";

// Builds a batch file in memory in the order the loader expects: header, options, volumes, then
// one line per entry, each ended by CR LF. With no entries the result is exactly three lines,
// which the loader refuses.
std::string KvbText(const std::vector<std::string>& entries, const std::string& options = kOptions,
                    const std::string& volumes = kVolumes) {
    std::string text =
        "D95095 Kestrelvista 95 Batch File\r\n" + options + "\r\n" + volumes + "\r\n";
    for (const auto& entry : entries) {
        text += entry + "\r\n";
    }
    return text;
}

class BatchListTest : public CommandsProgram {
protected:
    // Has to run first in each test, since it sets the list pointer that the other helpers and the
    // tests use.
    shell::FM1& Started() {
        shell::FM1& window = Start();
        list = window.findChild<batch::BatchList*>("BatchList");
        EXPECT_NE(list, nullptr);
        // Stands in for the file dialog. The path is read when the hook runs, not when it is
        // installed, so a test can set it after starting and change it between clicks. The mode is
        // recorded first, so a cancelled dialog is counted too.
        list->hooks.chooseBatchFile = [this](batch::BatchDialogMode mode) {
            modes.push_back(mode);
            return chosen;
        };
        return window;
    }

    // Looks the control up by object name, including the index in parentheses, as in CmdBatch(0).
    // The type defaults to any button; labels and picture buttons need it given, because a lookup
    // with the wrong type finds nothing.
    template <class T = QAbstractButton> T* Control(shell::FM1& window, const char* name) {
        T* found = window.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Qt ignores click() on a disabled button, so a command behind a greyed button does not run at
    // all. Processing events afterwards lets queued work finish before the test looks at the
    // outcome.
    void Click(shell::FM1& window, const char* name) {
        Control(window, name)->click();
        QApplication::processEvents();
    }

    // Reads the path bytes kept under the user role, in row order. The visible text is a converted
    // form and could hide a changed byte in a name that is not valid UTF-8.
    std::vector<QByteArray> Entries(shell::FM1& window) const {
        std::vector<QByteArray> entries;
        for (int row = 0; row < window.LstBatch.count(); ++row) {
            entries.push_back(window.LstBatch.item(row)->data(Qt::UserRole).toByteArray());
        }
        return entries;
    }

    // Puts entries straight into the list without going through the Add button, so no file
    // selection or beep is involved. The buttons have to be updated afterwards: the move buttons
    // would otherwise keep the state of the empty list and ignore clicks.
    void Fill(shell::FM1& /*window*/, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            list->AppendEntry(PathOf(name));
        }
        list->UpdateBatchButtons();
    }

    void SelectBatchRows(shell::FM1& window, std::initializer_list<int> rows) {
        for (int row : rows) {
            window.LstBatch.item(row)->setSelected(true);
        }
        if (rows.size() > 0) {
            // NoUpdate moves the current row without touching the selection just made; a plain
            // setCurrentRow could replace a selection of several rows with this one. The size
            // check above keeps an empty list of rows from being dereferenced.
            window.LstBatch.setCurrentRow(*rows.begin(), QItemSelectionModel::NoUpdate);
        }
        QApplication::processEvents();
    }

    void SelectFiles(shell::FM1& window, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const QModelIndex index = window.FileModel().index(RowOf(window, name));
            // The Select flag adds to what is already selected, so several names build up one
            // selection whatever order they are given in.
            window.File1.selectionModel()->select(index, QItemSelectionModel::Select);
        }
        QApplication::processEvents();
    }

    std::vector<QByteArray> Paths(std::initializer_list<const char*> names) const {
        std::vector<QByteArray> paths;
        for (const char* name : names) {
            paths.push_back(PathOf(name));
        }
        return paths;
    }

    // Gives the newest message, or null when none was shown. The pointer refers into the recorded
    // messages, so fetch it again after each click instead of keeping it.
    const platform::ScriptedPrompter::Shown* LastMessage() const {
        return handles.prompter->shown.empty() ? nullptr : &handles.prompter->shown.back();
    }

    // Null until Started() has found it; the window, not the fixture, holds the object.
    batch::BatchList* list = nullptr;
    // Path the replaced dialog returns; empty counts as a cancelled dialog.
    QByteArray chosen;
    // One mode for each dialog opened, in order, which tells Open from Append even though both add
    // to the list.
    std::vector<batch::BatchDialogMode> modes;
};

// ---- Adding.

TEST_F(BatchListTest, AddTakesTheFileListSelectionInOrderAndEmptiesIt) {
    shell::FM1& window = Started();
    // Selected as c then a, yet expected as a then c: Add follows the order of the file list, not
    // the order of selecting.
    SelectFiles(window, {"c.bmp", "a.bmp"});
    ASSERT_EQ(session->selection.SelectedCount, 2);
    Click(window, "CmdBatch(0)");
    EXPECT_EQ(Entries(window), Paths({"a.bmp", "c.bmp"}));
    EXPECT_EQ(window.LstBatch.item(0)->text(), common::DisplayPath(PathOf("a.bmp")));
    EXPECT_EQ(session->selection.SelectedCount, 0);
    EXPECT_TRUE(window.File1.selectionModel()->selectedRows().isEmpty());
    // The count label puts a space where a minus sign would stand, so two entries read as a space
    // and a 2.
    EXPECT_EQ(Control<QLabel>(window, "Label2(2)")->text(), " 2");
    // Nothing selected any more: a second Add only beeps.
    const int beeps = handles.sounds->beeps;
    Click(window, "CmdBatch(0)");
    EXPECT_EQ(handles.sounds->beeps, beeps + 1);
    EXPECT_EQ(window.LstBatch.count(), 2);
}

TEST_F(BatchListTest, AddToBatchTakesTheSearchResultsWithTheirBytesAndCase) {
    shell::FM1& window = Started();
    // The lone byte E9 is not valid UTF-8, so a path that went through a text conversion on its
    // way to the batch list would come out different. The upper-case extension likewise shows that
    // case is kept.
    const QByteArray odd = QByteArray::fromStdString(tree.string()) + "/Odd\xe9Name.BMP";
    // The temporary stream closes at the end of the statement, so the file is on disk before its
    // path is listed.
    std::ofstream(odd.toStdString()) << "x";
    for (const QByteArray& path : {odd, PathOf("b.bmp")}) {
        // Passing the list widget as parent both appends the row and hands it ownership, so
        // nothing is deleted here. The text is for display only; the next line stores the exact
        // bytes.
        auto* item = new QListWidgetItem(common::DisplayPath(path), &window.lstFoundFiles);
        item->setData(Qt::UserRole, path);
    }
    window.lstFoundFiles.item(0)->setSelected(true);
    window.lstFoundFiles.item(1)->setSelected(true);
    QApplication::processEvents();
    // Confirms that selecting rows has made the search results the active list before the button
    // is pressed; a failure here points at the selection and not at the adding.
    ASSERT_EQ(session->selection.ActiveList, shell::kFoundFiles);
    Click(window, "CmdAdd2Batch");
    EXPECT_EQ(Entries(window), (std::vector<QByteArray>{odd, PathOf("b.bmp")}));
    EXPECT_TRUE(window.lstFoundFiles.selectedItems().isEmpty());
}

TEST_F(BatchListTest, AddWithNothingSelectedBeepsAndAddsNothing) {
    shell::FM1& window = Started();
    Click(window, "CmdBatch(0)");
    EXPECT_EQ(handles.sounds->beeps, 1);
    EXPECT_EQ(window.LstBatch.count(), 0);
}

// ---- The buttons' states follow the number of entries.

struct StateCase {
    // Taken from the front of the three names in the test, so it can be at most 3.
    int entries;
    bool save, move, play;
    // Exact label text, with the leading space of a non-negative number.
    const char* count;
};

class BatchButtonStates : public BatchListTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BatchButtonStates, FollowTheNumberOfEntries) {
    const StateCase& c = GetParam();
    shell::FM1& window = Started();
    const char* names[] = {"a.bmp", "b.bmp", "c.bmp"};
    for (int i = 0; i < c.entries; ++i) {
        list->AppendEntry(PathOf(names[i]));
    }
    list->UpdateBatchButtons();
    const auto picture = [&](const char* name) {
        return Control<shell::PictureButton>(window, name);
    };
    // Open stays enabled whatever the count, since it can fill an empty list.
    EXPECT_TRUE(picture("Image6(0)")->isEnabled());
    EXPECT_EQ(picture("Image6(1)")->isEnabled(), c.save);
    // The picture must change along with the enabled state. For each of these buttons the greyed
    // cell is the normal one plus 2, as 15 and 17 here or 33 and 35 for the show.
    EXPECT_EQ(picture("Image6(1)")->Cell(), c.save ? 15 : 17);
    EXPECT_EQ(picture("Image6(2)")->isEnabled(), c.move);
    EXPECT_EQ(picture("Image6(2)")->Cell(), c.move ? 0 : 2);
    EXPECT_EQ(picture("Image6(3)")->isEnabled(), c.move);
    EXPECT_EQ(picture("Image6(3)")->Cell(), c.move ? 3 : 5);
    EXPECT_EQ(picture("BatchAutoPLAY")->isEnabled(), c.play);
    EXPECT_EQ(picture("BatchAutoPLAY")->Cell(), c.play ? 33 : 35);
    EXPECT_EQ(Control<QLabel>(window, "Label2(2)")->text(), c.count);
}

// Covers both thresholds: saving and the show need one entry, moving needs two because a single
// entry has nothing to change places with. Three entries check that nothing changes beyond that.
INSTANTIATE_TEST_SUITE_P(Counts, BatchButtonStates,
                         ::testing::Values(StateCase{0, false, false, false, " 0"},
                                           StateCase{1, true, false, true, " 1"},
                                           StateCase{2, true, true, true, " 2"},
                                           StateCase{3, true, true, true, " 3"}),
                         [](const auto& info) { return std::to_string(info.param.entries); });

TEST_F(BatchListTest, TheToolbarBatchButtonFollowsTheListOnceItHasItsCommand) {
    shell::FM1& window = Started();
    // The empty handler is enough, as only the enabled state of the action is looked at. The
    // update that follows makes the action take the state of the list, which is still empty.
    window.SetCommandRoute(shell::kBatch, [] {});
    list->UpdateBatchButtons();
    ASSERT_NE(window.CommandAction[shell::kBatch], nullptr);
    EXPECT_FALSE(window.CommandAction[shell::kBatch]->isEnabled());
    Fill(window, {"a.bmp"});
    EXPECT_TRUE(window.CommandAction[shell::kBatch]->isEnabled());
}

// ---- Remove, Clear All.

struct RemoveCase {
    const char* name;
    // Takes this many from the four names in the test, so at most 4.
    int entries;
    // Rows as they stand before the click; their entries must be the ones removed even though rows
    // move up while others are taken out.
    std::vector<int> selected;
    std::vector<const char*> left;
    // Expected only for an empty list; a list with entries and no selection stays silent.
    bool beep;
};

class BatchRemove : public BatchListTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(BatchRemove, TakesOutTheSelectedEntries) {
    const RemoveCase& c = GetParam();
    shell::FM1& window = Started();
    const char* names[] = {"a.bmp", "b.bmp", "c.bmp", "notes.txt"};
    for (int i = 0; i < c.entries; ++i) {
        list->AppendEntry(PathOf(names[i]));
    }
    for (int row : c.selected) {
        window.LstBatch.item(row)->setSelected(true);
    }
    // Lets the selection handlers run before Remove is pressed, as they would between two actions
    // of a user.
    QApplication::processEvents();
    Click(window, "CmdBatch(1)");
    std::vector<QByteArray> left;
    for (const char* name : c.left) {
        left.push_back(PathOf(name));
    }
    EXPECT_EQ(Entries(window), left);
    EXPECT_EQ(handles.sounds->beeps, c.beep ? 1 : 0);
    // Removing rows must also reset the shared selection count, or later commands would act on
    // entries that are gone.
    EXPECT_EQ(session->selection.SelectedCount, 0);
    EXPECT_EQ(Control<QLabel>(window, "Label2(2)")->text(),
              common::SignedNumberText(static_cast<int>(c.left.size())));
}

// Two cases are easy to break. A list with one entry loses it even when it is not selected, while
// three entries with none selected stay as they are. FirstAndThird guards against shifting rows:
// taking row 0 out first turns the old row 2 into row 1, so removing row 2 next would take
// notes.txt and leave c.bmp.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchRemove,
    ::testing::Values(RemoveCase{"Empty", 0, {}, {}, true},
                      RemoveCase{"OneEntryNotSelected", 1, {}, {}, false},
                      RemoveCase{"FirstAndThird", 4, {0, 2}, {"b.bmp", "notes.txt"}, false},
                      RemoveCase{"Middle", 3, {1}, {"a.bmp", "c.bmp"}, false},
                      RemoveCase{"AllOfThree", 3, {0, 1, 2}, {}, false},
                      RemoveCase{"NoneSelectedOfThree", 3, {}, {"a.bmp", "b.bmp", "c.bmp"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchListTest, ClearAllEmptiesTheListAndGreysTheButtons) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "b.bmp", "c.bmp"});
    Click(window, "CmdBatch(2)");
    EXPECT_EQ(window.LstBatch.count(), 0);
    EXPECT_FALSE(Control(window, "Image6(1)")->isEnabled());
    EXPECT_FALSE(Control(window, "Image6(2)")->isEnabled());
    EXPECT_FALSE(Control(window, "Image6(3)")->isEnabled());
    EXPECT_EQ(Control<QLabel>(window, "Label2(2)")->text(), " 0");
    EXPECT_EQ(handles.sounds->beeps, 0);
    // The list is empty now, so the same command has nothing to do and beeps once.
    Click(window, "CmdBatch(2)");
    EXPECT_EQ(handles.sounds->beeps, 1);
}

// ---- Move Up, Move Down.

struct MoveCase {
    const char* name;
    const char* button;
    // Given to the list in two steps, because selected and current are separate in Qt and the
    // commands react to both.
    std::vector<int> selected; // the first is the current row; empty: none current
    std::vector<const char*> order;
    bool beep;
    // Also switches on the checks of the moved entry, which expect b.bmp; a case that sets it
    // therefore has to move row 1.
    const char* label; // Label1 afterwards; null: not looked at
};

class BatchMove : public BatchListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(BatchMove, MovesTheOneSelectedEntry) {
    const MoveCase& c = GetParam();
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "b.bmp", "c.bmp"});
    for (int row : c.selected) {
        window.LstBatch.item(row)->setSelected(true);
    }
    if (!c.selected.empty()) {
        window.LstBatch.setCurrentRow(c.selected.front(), QItemSelectionModel::NoUpdate);
    } else {
        // Makes sure that no row is current, whatever filling the list left behind.
        window.LstBatch.setCurrentRow(-1);
    }
    QApplication::processEvents();
    Click(window, c.button);
    std::vector<QByteArray> order;
    for (const char* name : c.order) {
        order.push_back(PathOf(name));
    }
    EXPECT_EQ(Entries(window), order);
    EXPECT_EQ(handles.sounds->beeps, c.beep ? 1 : 0);
    if (c.label) {
        EXPECT_EQ(window.Label1.text(), c.label);
        // The moved entry stays the one selected and current.
        ASSERT_EQ(window.LstBatch.selectedItems().size(), 1);
        EXPECT_EQ(window.LstBatch.currentItem(), window.LstBatch.selectedItems().front());
        EXPECT_EQ(window.LstBatch.currentItem()->data(Qt::UserRole).toByteArray(), PathOf("b.bmp"));
    }
}

// The index in the label counts from 1: b.bmp goes from row 1 to row 0 and shows Index: 1, or to
// row 2 and shows Index: 3. A move past either end, or with two rows selected, beeps and changes
// nothing, even where the current row would have room to move. With no current row the command
// does nothing and stays silent.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchMove,
    ::testing::Values(
        MoveCase{
            "UpFromTheMiddle", "Image6(2)", {1}, {"b.bmp", "a.bmp", "c.bmp"}, false, "Index: 1"},
        MoveCase{
            "DownFromTheMiddle", "Image6(3)", {1}, {"a.bmp", "c.bmp", "b.bmp"}, false, "Index: 3"},
        MoveCase{"UpFromTheTop", "Image6(2)", {0}, {"a.bmp", "b.bmp", "c.bmp"}, true, nullptr},
        MoveCase{"DownFromTheBottom", "Image6(3)", {2}, {"a.bmp", "b.bmp", "c.bmp"}, true, nullptr},
        MoveCase{
            "UpWithTwoSelected", "Image6(2)", {1, 2}, {"a.bmp", "b.bmp", "c.bmp"}, true, nullptr},
        MoveCase{
            "DownWithTwoSelected", "Image6(3)", {0, 1}, {"a.bmp", "b.bmp", "c.bmp"}, true, nullptr},
        MoveCase{"UpWithNoneCurrent", "Image6(2)", {}, {"a.bmp", "b.bmp", "c.bmp"}, false, nullptr},
        MoveCase{
            "DownWithNoneCurrent", "Image6(3)", {}, {"a.bmp", "b.bmp", "c.bmp"}, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Save, Open, Append.

TEST_F(BatchListTest, SaveWritesTheListInCrLfAndOpenBringsItBack) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "c.bmp", "b.bmp"});
    chosen = QByteArray::fromStdString((home.path() / "Three.KVB").string());
    Click(window, "Image6(1)");
    ASSERT_EQ(modes, std::vector<batch::BatchDialogMode>{batch::BatchDialogMode::Save});
    const std::string written = home.Read("Three.KVB");
    EXPECT_TRUE(written.starts_with("D95095 Kestrelvista 95 Batch File\r\n")) << written;
    // Only the start and the end are compared, so the options and volumes lines between them may
    // hold whatever the current settings give.
    EXPECT_TRUE(written.ends_with(PathOf("a.bmp").toStdString() + "\r\n" +
                                  PathOf("c.bmp").toStdString() + "\r\n" +
                                  PathOf("b.bmp").toStdString() + "\r\n"))
        << written;
    EXPECT_EQ(Control<QLabel>(window, "BatchName")->text(), "Three.KVB");
    EXPECT_EQ(session->currentBatchName, "Three.KVB");

    // Emptied first, because Open adds to the list; entries left over would hide whether the file
    // was read. The chosen path is unchanged, so the same file is opened again.
    Click(window, "CmdBatch(2)");
    handles.prompter->replies = {platform::kReplyNo};
    Click(window, "Image6(0)");
    EXPECT_EQ(Entries(window), Paths({"a.bmp", "c.bmp", "b.bmp"}));
    ASSERT_NE(LastMessage(), nullptr);
    EXPECT_EQ(LastMessage()->text, "Use Batch settings?");
    EXPECT_EQ(LastMessage()->title, "Update Current Profile");
    EXPECT_TRUE(Control(window, "Image6(3)")->isEnabled());
}

TEST_F(BatchListTest, ABatchFileChosenInTheFileListOpensIntoTheBatchPage) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "c.bmp"});
    // Saved into the folder the file list shows, so that the refreshed list has a row for it to
    // click.
    chosen = PathOf("Two.KVB");
    Click(window, "Image6(1)");
    Click(window, "CmdBatch(2)");
    window.RefreshFileList();
    const int row = RowOf(window, "Two.KVB");
    ASSERT_GE(row, 0) << "the file list shows batch files";
    handles.prompter->replies = {platform::kReplyNo};
    ClickRow(window, row);
    EXPECT_EQ(Entries(window), Paths({"a.bmp", "c.bmp"}));
    EXPECT_EQ(window.VisibleTab(), 3);
    EXPECT_EQ(window.ToolbarModeShown(), shell::kToolbarInfoOnly);
    EXPECT_EQ(session->playback.CurrentPlayer, info::CurrentPlayer::InfoOnly);
    EXPECT_TRUE(Control(window, "Image6(3)")->isEnabled());
}

TEST_F(BatchListTest, OpenOnAListKeepsItsEntriesAndAddsTheFilesAfterThem) {
    shell::FM1& window = Started();
    home.Write("two.kvb", KvbText({PathOf("b.bmp").toStdString(), PathOf("c.bmp").toStdString()}));
    Fill(window, {"a.bmp"});
    chosen = QByteArray::fromStdString((home.path() / "two.kvb").string());
    handles.prompter->replies = {platform::kReplyNo};
    Click(window, "Image6(0)");
    // Open keeps a.bmp in front. Appending the same file next adds both its entries again, so
    // duplicates stay and the count goes from 3 to 5.
    EXPECT_EQ(Entries(window), Paths({"a.bmp", "b.bmp", "c.bmp"}));
    handles.prompter->replies = {platform::kReplyNo};
    Click(window, "CmdBatch(3)");
    EXPECT_EQ(Entries(window), Paths({"a.bmp", "b.bmp", "c.bmp", "b.bmp", "c.bmp"}));
    EXPECT_EQ(modes, (std::vector<batch::BatchDialogMode>{batch::BatchDialogMode::Open,
                                                          batch::BatchDialogMode::Append}));
    EXPECT_EQ(Control<QLabel>(window, "Label2(2)")->text(), " 5");
}

struct LoadCase {
    const char* name;
    // An @ stands for the test folder, whose path is known only at run time.
    std::string text;
    // False means the file is refused as a whole: no entry is added and the batch name stays.
    bool loads;
    bool asked;                       // "Use Batch settings?"
    std::vector<const char*> entries; // "" an empty entry
};

class BatchLoad : public BatchListTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(BatchLoad, TakesTheWholeFileOrNothing) {
    const LoadCase& c = GetParam();
    shell::FM1& window = Started();
    std::string text = c.text;
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 1, tree.string());
    }
    home.Write("given.kvb", text);
    // One entry is there beforehand, so a refused file can be seen to leave the list as it was,
    // and an accepted one to add behind it.
    Fill(window, {"a.bmp"});
    chosen = QByteArray::fromStdString((home.path() / "given.kvb").string());
    handles.prompter->replies = {platform::kReplyNo};
    Click(window, "CmdBatch(3)");
    std::vector<QByteArray> expected = {PathOf("a.bmp")};
    for (const char* entry : c.entries) {
        // An empty string stands for an entry with no path and must not be turned into the path of
        // the folder.
        expected.push_back(*entry ? PathOf(entry) : QByteArray());
    }
    EXPECT_EQ(Entries(window), expected);
    EXPECT_EQ(session->currentBatchName, c.loads ? "given.kvb" : "DEFAULT.KVB");
    // No message at all is right only for a file that loads without the question. A refused file
    // must show the error, and one with usable settings must ask.
    ASSERT_EQ(handles.prompter->shown.empty(), c.loads && !c.asked);
    if (!c.loads) {
        EXPECT_EQ(LastMessage()->text, "Unable to load Batch!");
        EXPECT_EQ(LastMessage()->title, "Open Batch Error");
    } else if (c.asked) {
        EXPECT_EQ(LastMessage()->text, "Use Batch settings?");
    }
}

// A header counts by its mark: D95095 with any tail is accepted, D95096 is not. Bare line feeds
// and a last line without an ending are read too, and an empty line between entries stays as an
// empty entry. Paths with drive letters, backslashes and other case must lead to the files in the
// test folder. Options cut from 42 to 40 characters, or volumes of 6 digits for 12, lose only the
// settings question; the entries still load.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchLoad,
    ::testing::Values(LoadCase{"ThreeLines", KvbText({}), false, false, {}},
                      LoadCase{"WrongHeader",
                               "D95096\r\n" + kOptions + "\r\n" + kVolumes + "\r\n@/b.bmp\r\n",
                               false,
                               false,
                               {}},
                      LoadCase{"MarkWithAnyTail",
                               "D95095 from elsewhere\r\n" + kOptions + "\r\n" + kVolumes +
                                   "\r\n@/b.bmp\r\n",
                               true,
                               true,
                               {"b.bmp"}},
                      LoadCase{"EmptyEntryLine",
                               KvbText({"@/b.bmp", "", "@/c.bmp"}),
                               true,
                               true,
                               {"b.bmp", "", "c.bmp"}},
                      LoadCase{"LineFeedsOnly",
                               "D95095\n" + kOptions + "\n" + kVolumes + "\n@/c.bmp",
                               true,
                               true,
                               {"c.bmp"}},
                      LoadCase{"WindowsWritten",
                               KvbText({"C:\\TREE\\B.BMP", "D:\\tree\\C.bmp"}),
                               true,
                               true,
                               {"b.bmp", "c.bmp"}},
                      LoadCase{"OptionsOfAnotherLength",
                               KvbText({"@/b.bmp"}, kOptions.substr(2)),
                               true,
                               false,
                               {"b.bmp"}},
                      LoadCase{"VolumesOfAnotherLength",
                               KvbText({"@/b.bmp"}, kOptions, "500500"),
                               true,
                               false,
                               {"b.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchListTest, YesToTheBatchSettingsTakesTheirOptionsAndVolumes) {
    shell::FM1& window = Started();
    std::string options = kOptions;
    // Characters 14 and 15, counted from 0, change from 04 to 09, which must arrive as 9 seconds.
    // The volumes line differs from the shared one only in its first three digits, 250 for 500.
    options.replace(14, 2, "09"); // the image delay
    home.Write("set.kvb", KvbText({PathOf("b.bmp").toStdString()}, options, "250500500150"));
    chosen = QByteArray::fromStdString((home.path() / "set.kvb").string());
    handles.prompter->replies = {platform::kReplyYes};
    Click(window, "Image6(0)");
    EXPECT_EQ(session->settings.init.imageSeconds, 9);
    EXPECT_EQ(session->settings.volumes.VideoVolume, 250);
}

TEST_F(BatchListTest, NoToReplacingLeavesTheFileAndTheBatchName) {
    shell::FM1& window = Started();
    home.Write("kept.kvb", "old");
    Fill(window, {"a.bmp"});
    chosen = QByteArray::fromStdString((home.path() / "kept.kvb").string());
    handles.prompter->replies = {platform::kReplyNo};
    Click(window, "Image6(1)");
    // The old content is not a batch file at all, so any write, even a partial one, would show.
    EXPECT_EQ(home.Read("kept.kvb"), "old");
    EXPECT_EQ(LastMessage()->text, "File exists!  Replace file?");
    EXPECT_EQ(LastMessage()->title, "Saving Batch");
    EXPECT_EQ(Control<QLabel>(window, "BatchName")->text(), "DEFAULT.KVB");
}

TEST_F(BatchListTest, AFailedSaveIsToldAndLeavesTheBatchNameAndNoFile) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp"});
    // The folder gone does not exist, so the file cannot be created there. Cancel answers the
    // resulting error, and the check below makes sure that the save did not create the folder
    // itself.
    chosen = QByteArray::fromStdString((home.path() / "gone" / "list.kvb").string());
    handles.prompter->replies = {platform::kReplyCancel};
    Click(window, "Image6(1)");
    ASSERT_NE(LastMessage(), nullptr);
    EXPECT_EQ(LastMessage()->title, "File Error");
    EXPECT_FALSE(std::filesystem::exists(home.path() / "gone"));
    EXPECT_EQ(session->currentBatchName, "DEFAULT.KVB");
}

struct SaveFaultCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything; each sets
    // its fault on the object it is given.
    void (*arm)(formats::kvb::test::FaultyBatchIo&);
};

class BatchSaveFault : public BatchListTest, public ::testing::WithParamInterface<SaveFaultCase> {};

TEST_P(BatchSaveFault, IsToldAndLeavesTheOldFileTheBatchNameAndNoTemporaryFile) {
    shell::FM1& window = Started();
    // A folder of its own, so that listing it later shows just the old file and anything the save
    // left behind.
    const std::filesystem::path folder = home.MakeDir("lists");
    const std::string old = KvbText({"/old/entry.bmp"});
    home.Write("lists/kept.kvb", old);
    formats::kvb::test::FaultyBatchIo io;
    GetParam().arm(io);
    // From here on the list writes through this object, so the armed fault strikes the save below.
    list->hooks.writeIo = &io;
    Fill(window, {"a.bmp", "b.bmp", "c.bmp"});
    chosen = QByteArray::fromStdString((folder / "kept.kvb").string());
    // Yes to replacing, then give up at the file error.
    handles.prompter->replies = {platform::kReplyYes, platform::kReplyCancel};
    Click(window, "Image6(1)");
    ASSERT_EQ(handles.prompter->shown.size(), 2u);
    EXPECT_EQ(handles.prompter->shown[0].title, "Saving Batch");
    EXPECT_EQ(handles.prompter->shown[1].title, "File Error");
    // The old batch must survive byte for byte, which rules out writing straight over it.
    EXPECT_EQ(home.Read("lists/kept.kvb"), old);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"kept.kvb"});
    EXPECT_EQ(session->currentBatchName, "DEFAULT.KVB");
    EXPECT_EQ(Control<QLabel>(window, "BatchName")->text(), "DEFAULT.KVB");
}

// One case fails while writing, the other when the file is created, with the error code of a
// read-only file system. Both must end in the same state.
INSTANTIATE_TEST_SUITE_P(Faults, BatchSaveFault,
                         ::testing::Values(SaveFaultCase{"DiskFull",
                                                         [](formats::kvb::test::FaultyBatchIo& io) {
                                                             io.failWritesAfter = 40;
                                                         }},
                                           SaveFaultCase{"ReadOnlyTarget",
                                                         [](formats::kvb::test::FaultyBatchIo& io) {
                                                             io.createError = EROFS;
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchListTest, ACancelledDialogDoesNothing) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp"});
    chosen.clear();
    Click(window, "Image6(1)");
    Click(window, "Image6(0)");
    Click(window, "CmdBatch(3)");
    // All three dialogs were opened, so the unchanged list comes from the empty path and not from
    // buttons that ignored the click.
    EXPECT_EQ(modes.size(), 3u);
    EXPECT_TRUE(handles.prompter->shown.empty());
    EXPECT_EQ(Entries(window), Paths({"a.bmp"}));
    EXPECT_EQ(session->currentBatchName, "DEFAULT.KVB");
}

// ---- An entry whose file is gone.

struct MissingCase {
    const char* name;
    // Answer given to the question whether to remove the entry.
    int reply;
    std::vector<const char*> left;
};

class BatchMissingEntry : public BatchListTest,
                          public ::testing::WithParamInterface<MissingCase> {};

TEST_P(BatchMissingEntry, IsOfferedForRemoval) {
    const MissingCase& c = GetParam();
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "gone.bmp", "c.bmp"});
    handles.prompter->replies = {c.reply};
    SelectBatchRows(window, {1});
    // Making the row selected and then current must lead to one question, not two.
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(LastMessage()->text,
              "File not found in Batch Listbox.\nDo you wish to remove this entry now?");
    EXPECT_EQ(LastMessage()->title, "Batch Listbox");
    EXPECT_EQ(LastMessage()->style, platform::kYesNo | platform::kQuestion);
    std::vector<QByteArray> left;
    for (const char* name : c.left) {
        left.push_back(PathOf(name));
    }
    EXPECT_EQ(Entries(window), left);
    // Either answer drops the selection: with Yes the row is gone, with No it still names a file
    // that cannot be used.
    EXPECT_TRUE(window.LstBatch.selectedItems().isEmpty());
    EXPECT_EQ(session->selection.SelectedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BatchMissingEntry,
    ::testing::Values(MissingCase{"Yes", platform::kReplyYes, {"a.bmp", "c.bmp"}},
                      MissingCase{"No", platform::kReplyNo, {"a.bmp", "gone.bmp", "c.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchListTest, AnEntryThatExistsIsSelectedWithoutAQuestion) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "b.bmp"});
    SelectBatchRows(window, {1});
    EXPECT_TRUE(handles.prompter->shown.empty());
    EXPECT_EQ(session->selection.CurrentFile, PathOf("b.bmp"));
}

// ---- Process, the show, Help, and a running show.

TEST_F(BatchListTest, ProcessHelpAndTheShowGoWhereTheyAreWired) {
    shell::FM1& window = Started();
    int processed = 0;
    std::vector<int> shows;
    list->hooks.process = [&] { ++processed; };
    window.autoPlayCommand = [&](int action) {
        shows.push_back(action);
        // Checked inside the callback, because the batch list has to be the active one by the time
        // the show is asked for, not just afterwards.
        EXPECT_EQ(session->selection.ActiveList, shell::kBatchList);
    };
    Click(window, "BatchAutoPLAY"); // greyed with an empty list
    EXPECT_TRUE(shows.empty());
    Fill(window, {"a.bmp"});
    Click(window, "CmdBatch(4)");
    Click(window, "BatchAutoPLAY");
    Click(window, "CmdBatch(5)");
    EXPECT_EQ(processed, 1);
    // A single show with action 0: the click on the greyed button before the list was filled must
    // not have added another.
    EXPECT_EQ(shows, std::vector<int>{0});
    EXPECT_EQ(handles.help->asked, QStringList{"topic 1140"});
}

// As the program wires them: Process opens the batch options over the list, and Undo Last
// Rename says when there is nothing to undo.
TEST_F(BatchListTest, ProcessOpensTheBatchOptionsAndUndoTellsWhatItDid) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "b.bmp"});
    QString caption;
    QTimer poll;
    poll.setInterval(5);
    // The options window is modal, so the click on Process does not return until it closes. The
    // timer keeps firing in the dialog's own event loop, and once the window is visible it stops
    // itself, notes the title and presses Cancel. If another window or none appears, the caption
    // stays empty.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->objectName() == "frmSave" && modal->isVisible()) {
            poll.stop();
            caption = modal->windowTitle();
            modal->findChild<QAbstractButton*>("CmdCancel")->click();
        }
    });
    poll.start();
    Click(window, "CmdBatch(4)");
    EXPECT_EQ(caption, "Batch Rename/Save As...");
    EXPECT_EQ(window.LstBatch.count(), 2);

    Click(window, "CmdUndoRename");
    ASSERT_NE(LastMessage(), nullptr);
    EXPECT_EQ(LastMessage()->text, "There is no batch rename to undo.");
    EXPECT_EQ(LastMessage()->title, "Undo last rename");
}

TEST_F(BatchListTest, DuringAShowTheCommandsAreRefused) {
    shell::FM1& window = Started();
    Fill(window, {"a.bmp", "b.bmp"});
    // Set by hand, so no show really runs. Two entries are needed, as the move button would be
    // greyed with fewer; its click would then be ignored and only two of the three messages would
    // appear.
    session->playback.AutoPLAYActive = true;
    for (const char* name : {"CmdBatch(1)", "CmdBatch(2)", "Image6(2)"}) {
        Click(window, name);
    }
    EXPECT_EQ(window.LstBatch.count(), 2);
    ASSERT_EQ(handles.prompter->shown.size(), 3u);
    EXPECT_EQ(LastMessage()->text, "This option is not available during AutoPLAY!");
    session->playback.AutoPLAYActive = false;
}

} // namespace

} // namespace kv::test
