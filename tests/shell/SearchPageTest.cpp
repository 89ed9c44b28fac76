// The search page of the main window, driven by its controls' names.
#include "shell/files/SearchPage.h"

#include "CommandsProgram.h"
#include "common/PathText.h"
#include "support/NoFileAccessOverride.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <sys/stat.h>

namespace kv::test {
namespace {

using shell::FM1;

// Drives the page as a user would, finding its controls by object name. Tests call StartWithSounds
// first, then Search, and then read the results through Found and Text. A renamed control makes
// findChild return null, which the helpers dereference without a check.
class SearchPage : public CommandsProgram {
protected:
    // Beside the start directory's pictures: x.wav (10 bytes), sub/y.WAV (20),
    // sub/deep/z.wav (30), .hid/h.wav and caf\351.wav (5) whose name is not UTF-8.
    FM1& StartWithSounds() {
        FM1& window = Start();
        home.Write("tree/x.wav", std::string(10, 'x'));
        home.Write("tree/sub/y.WAV", std::string(20, 'y'));
        home.Write("tree/sub/deep/z.wav", std::string(30, 'z'));
        home.Write("tree/.hid/h.wav", "h");
        // The files were written after the program started, so the folder is opened again here.
        // Joining with an empty name gives the path of the tree with a slash at its end.
        window.ChangeDirectory(Tree(""));
        // The search button is enabled in the expanded layout and disabled outside it. The call is
        // a toggle, so it needs the test first or it could close the layout.
        if (!window.ExpandedLayout()) {
            window.ToggleExpandedLayout();
        }
        window.SelectTab(0);
        return window;
    }

    // One button both starts and stops a search. Its text tells the state: "&Search" when idle and
    // "Stop" while a search runs.
    static QPushButton& Button(FM1& window) { return *window.findChild<QPushButton*>("CmdSearch"); }

    // Types `pattern`, presses the button and waits for the search to end.
    void Search(FM1& window, const QString& pattern) {
        window.findChild<QLineEdit*>("SearchSpec")->setText(pattern);
        // The click returns while the walk is still going on, so the results may be read only
        // after the wait.
        Button(window).click();
        WaitForEnd(window);
    }

    // Waits up to 20 seconds until the button is back to "&Search" and the session is no longer
    // busy. After a refused search both hold already, so it returns at once. Events still queued
    // are then handled before the caller looks at the page.
    void WaitForEnd(FM1& window) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return Button(window).text() == "&Search" && !session->FileOperationBusy; },
            20000));
        QApplication::processEvents();
    }

    static std::vector<QByteArray> Found(FM1& window) {
        std::vector<QByteArray> paths;
        auto* list = window.findChild<QListWidget*>("lstFoundFiles");
        for (int row = 0; row < list->count(); ++row) {
            // Reads the path bytes stored with the item and not its text, since the text is
            // escaped for names that are not UTF-8.
            paths.push_back(list->item(row)->data(Qt::UserRole).toByteArray());
        }
        return paths;
    }

    static QString Text(FM1& window, const char* label) {
        return window.findChild<QLabel*>(label)->text();
    }

    // Goes through std::string and not QString, so a byte such as \351 reaches the comparison
    // unchanged.
    QByteArray Tree(const char* relative) const {
        return QByteArray::fromStdString((tree / relative).string());
    }
};

TEST_F(SearchPage, AWavSearchListsEveryMatchInWalkOrderWithCountsAndTotal) {
    FM1& window = StartWithSounds();
    Search(window, "*.WAV");
    // x.wav and z.wav match "*.WAV", so case does not count. Each folder's own file comes before
    // those of its subfolder.
    EXPECT_EQ(Found(window),
              (std::vector<QByteArray>{Tree("x.wav"), Tree("sub/y.WAV"), Tree("sub/deep/z.wav")}));
    EXPECT_EQ(Text(window, "Label2(1)"), "3");
    EXPECT_EQ(Text(window, "Label2(0)"), "3"); // tree, sub, deep; the dot folder is left out
    // The total is 10 + 20 + 30 bytes; the hidden h.wav adds nothing.
    EXPECT_EQ(Text(window, "FileFound"), "          file(s) found (60 bytes)");
    EXPECT_TRUE(handles.prompter->shown.empty());
    EXPECT_EQ(session->selection.ActiveList, shell::kFoundFiles);
    EXPECT_EQ(window.windowTitle(),
              "Kestrelvista 95 - Search Results: " +
                  common::ShortenPath(QString::fromStdString(tree.string() + "/")));
    // isVisibleTo asks whether the label would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(window.findChild<QLabel*>("LblFoldersSkipped")->isVisibleTo(&window));

    // The found files are the selection once clicked.
    auto* list = window.findChild<QListWidget*>("lstFoundFiles");
    // Row 1 is sub/y.WAV, the file of 20 bytes, which the selection must then report as its name
    // and size.
    list->setCurrentRow(1);
    EXPECT_EQ(session->selection.SelectedNames, QList<QByteArray>{Tree("sub/y.WAV")});
    EXPECT_EQ(session->selection.SelectedBytes, 20);
}

TEST_F(SearchPage, DotFoldersAreSearchedOnlyWhileHiddenFilesAreShown) {
    FM1& window = StartWithSounds();
    window.SetHiddenShown(true);
    Search(window, "H.WAV");
    EXPECT_EQ(Found(window), std::vector<QByteArray>{Tree(".hid/h.wav")});
    // The same pattern is searched again with nothing but the switch changed, so the empty list
    // comes from the dot folder being left out.
    window.SetHiddenShown(false);
    Search(window, "H.WAV");
    EXPECT_TRUE(Found(window).empty());
}

TEST_F(SearchPage, ANameThatIsNotUtf8IsFoundAsBytesAndShownEscaped) {
    FM1& window = StartWithSounds();
    // \351 is one byte, and followed by a dot it is not valid UTF-8.
    home.Write("tree/caf\351.wav", "12345");
    Search(window, "CAF*.WAV");
    ASSERT_EQ(Found(window), std::vector<QByteArray>{Tree("caf\351.wav")});
    const QString shown = window.findChild<QListWidget*>("lstFoundFiles")->item(0)->text();
    // The doubled backslash in the source stands for one in the text: the user sees a backslash
    // and the digits 351.
    EXPECT_TRUE(shown.endsWith("/caf\\351.wav")) << shown.toStdString();
}

TEST_F(SearchPage, SemicolonAlternativesAndAnEmptyFieldTakingTheFilter) {
    FM1& window = StartWithSounds();
    Search(window, "a.bmp;z.*");
    EXPECT_EQ(Found(window), (std::vector<QByteArray>{Tree("a.bmp"), Tree("sub/deep/z.wav")}));
    // Nothing typed, the filter on every media type: both halves of its pattern.
    Search(window, "");
    const auto found = Found(window);
    // Three pictures, a.bmp, b.bmp and c.bmp, and the three sounds outside the dot folder. The
    // next two checks take one file of each kind.
    EXPECT_EQ(found.size(), 6u);
    EXPECT_NE(std::find(found.begin(), found.end(), Tree("c.bmp")), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), Tree("sub/deep/z.wav")), found.end());
}

TEST_F(SearchPage, NothingFoundSaysSoAndAFolderWithoutSubfoldersCountsOne) {
    FM1& window = StartWithSounds();
    // Has to succeed, or the counts below would be those of another folder. sub/deep holds z.wav
    // and no folder, so the walk visits one.
    ASSERT_TRUE(window.ChangeDirectory(Tree("sub/deep")));
    Search(window, "*.XYZ");
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "No matching files were found.");
    EXPECT_EQ(handles.prompter->shown[0].title, "Search Results:");
    EXPECT_TRUE(Found(window).empty());
    EXPECT_EQ(Text(window, "Label2(0)"), "1");
    EXPECT_EQ(Text(window, "Label2(1)"), "0");
    EXPECT_EQ(Text(window, "FileFound"), "          file(s) found (0 bytes)");
    // An empty result must not make the list of found files the active one.
    EXPECT_NE(session->selection.ActiveList, shell::kFoundFiles);
}

struct RefusalRow {
    // Names the row in failure messages, because one test runs through them all.
    const char* name;
    QString pattern;
    const char* text;
    const char* title;
};

TEST_F(SearchPage, RefusedPatternsSearchNothing) {
    const RefusalRow rows[] = {
        {"question mark", "a?c.wav", "That file name is illegal.", "File Error"},
        {"blank", "*.wav *.bmp", "That file name is illegal.", "File Error"},
        {"128 characters", QString(124, 'a') + ".WAV", "Search Spec is too large.",
         "Search Results:"},
    };
    FM1& window = StartWithSounds();
    for (const RefusalRow& row : rows) {
        // The prompter keeps adding to this list, so it is emptied for each row to let the count
        // of 1 hold.
        handles.prompter->shown.clear();
        Search(window, row.pattern);
        ASSERT_EQ(handles.prompter->shown.size(), 1u) << row.name;
        EXPECT_EQ(handles.prompter->shown[0].text, row.text) << row.name;
        EXPECT_EQ(handles.prompter->shown[0].title, row.title) << row.name;
        EXPECT_TRUE(Found(window).empty()) << row.name;
        // A refusal that left the flag set would block the next row, as a search started while the
        // session is busy just beeps.
        EXPECT_FALSE(session->FileOperationBusy) << row.name;
    }
}

TEST_F(SearchPage, AHighlightedFolderThatIsNotOpenIsRefused) {
    FM1& window = StartWithSounds();
    // At least two folders are needed, so that one can be highlighted while another is open.
    ASSERT_GT(window.Dir1.count(), 1);
    const int open = window.Dir1.currentRow();
    // Picks row 0 or 1, whichever is not the open one. Setting the current row highlights a folder
    // without opening it.
    window.Dir1.setCurrentRow(open == 0 ? 1 : 0);
    Search(window, "*.WAV");
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text,
              "The selected Directory is not the current Directory.  The highlighted "
              "Directory must be opened to perform Search.");
    EXPECT_EQ(handles.prompter->shown[0].title, "Search Error:");
    EXPECT_TRUE(Found(window).empty());
}

TEST_F(SearchPage, AnUnreadableFolderIsPassedOverAndCounted) {
    FM1& window = StartWithSounds();
    // l.wav would match the pattern, so the count of three below shows that the folder was really
    // passed over.
    home.Write("tree/locked/l.wav", "1");
    ::chmod((tree / "locked").c_str(), 0);
    {
        // Search is not used here because it would also wait for the end, and the override is
        // meant to cover no more than the click.
        NoFileAccessOverride asAnyUser; // the walk's thread is made while this holds
        window.findChild<QLineEdit*>("SearchSpec")->setText("*.WAV");
        Button(window).click();
    }
    // The folder must stay locked until the walk has ended. Its mode is put back before the
    // checks, so a failing check cannot leave it locked.
    WaitForEnd(window);
    ::chmod((tree / "locked").c_str(), 0755);
    EXPECT_EQ(Found(window).size(), 3u);
    auto* skipped = window.findChild<QLabel*>("LblFoldersSkipped");
    EXPECT_TRUE(skipped->isVisibleTo(&window));
    EXPECT_EQ(skipped->text(), "1 skipped");
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(SearchPage, TheButtonStopsARunningSearchAndTheStopSoundPlays) {
    FM1& window = StartWithSounds();
    session->settings.windowsIni.soundsOn = true;
    // The scripted sound service records the paths it is asked to play, so a few bytes are enough
    // as content.
    home.Write("GO.WAV", "RIFF");
    home.Write("STOP.WAV", "RIFF");
    home.Write("COMPLETE.WAV", "RIFF");
    window.findChild<QLineEdit*>("SearchSpec")->setText("*.WAV");
    Button(window).click();
    // No events are handled between the two clicks, so the search still counts as running when the
    // second one arrives and that click means Stop.
    EXPECT_EQ(Button(window).text(), "Stop");
    EXPECT_TRUE(session->FileOperationBusy);
    Button(window).click(); // Stop, before the walk's results are taken
    WaitForEnd(window);
    QStringList played;
    for (const auto& sound : handles.sounds->played) {
        played.push_back(QFileInfo(sound.path).fileName());
    }
    ASSERT_GE(played.size(), 2);
    EXPECT_EQ(played.front(), "GO.WAV");
    EXPECT_TRUE(played.contains("STOP.WAV")) << played.join(",").toStdString();
    // A stopped search must not also report that it completed.
    EXPECT_FALSE(played.contains("COMPLETE.WAV"));
    // A search left to its end completes.
    handles.sounds->played.clear();
    // The counterpart of the check above: with no second click, the last sound is the one for
    // completion.
    Search(window, "*.WAV");
    ASSERT_FALSE(handles.sounds->played.empty());
    EXPECT_TRUE(handles.sounds->played.back().path.endsWith("COMPLETE.WAV"));
}

TEST_F(SearchPage, OtherWorkUnderWayMakesTheSearchBeep) {
    FM1& window = StartWithSounds();
    // Set by hand to stand for another file operation under way.
    session->FileOperationBusy = true;
    const int beeps = handles.sounds->beeps;
    window.findChild<QLineEdit*>("SearchSpec")->setText("*.WAV");
    Button(window).click();
    window.FileCommand(shell::kSearch);
    // One beep for the button and one for the File menu's command: both ways in are turned away.
    EXPECT_EQ(handles.sounds->beeps, beeps + 2);
    EXPECT_EQ(Button(window).text(), "&Search");
    EXPECT_TRUE(Found(window).empty());
    // The test raised the flag without a real operation, so nothing else would lower it.
    session->FileOperationBusy = false;
}

TEST_F(SearchPage, TheFileSearchCommandBringsThePageAndSearches) {
    // Uses the plain Start, because StartWithSounds would already have opened the expanded layout
    // that the command has to bring up.
    FM1& window = Start();
    home.Write("tree/x.wav", "1");
    ASSERT_FALSE(window.ExpandedLayout());
    window.FileCommand(shell::kSearch);
    EXPECT_TRUE(window.ExpandedLayout());
    EXPECT_EQ(window.VisibleTab(), 0);
    WaitForEnd(window);
    EXPECT_TRUE(handles.prompter->shown.empty());
    // The filter's pattern went into the field: every media file of the tree.
    EXPECT_EQ(Found(window).size(), 4u); // a.bmp, b.bmp, c.bmp, x.wav
}

TEST_F(SearchPage, TheLayoutSwitchResetsTheResults) {
    FM1& window = StartWithSounds();
    Search(window, "*.WAV");
    ASSERT_EQ(Found(window).size(), 3u);
    // Leaving the expanded layout clears the list, the counts and the selection. The byte total
    // vanishes from the label altogether and is not shown as 0 bytes.
    window.ToggleExpandedLayout();
    EXPECT_TRUE(Found(window).empty());
    EXPECT_EQ(Text(window, "Label2(0)"), "0");
    EXPECT_EQ(Text(window, "FileFound"), "          file(s) found");
    EXPECT_FALSE(Button(window).isEnabled());
    EXPECT_TRUE(session->selection.SelectedNames.isEmpty());
    EXPECT_FALSE(shell::HasSearchResults(window));
    // Coming back enables the button again.
    window.ToggleExpandedLayout();
    EXPECT_TRUE(Button(window).isEnabled());
}

TEST_F(SearchPage, RefreshSearchRunsTheLastSearchAgain) {
    FM1& window = StartWithSounds();
    shell::RefreshSearch(window); // none ran yet: nothing happens
    EXPECT_TRUE(Found(window).empty());
    EXPECT_FALSE(shell::HasSearchResults(window));
    Search(window, "*.WAV");
    ASSERT_EQ(Found(window).size(), 3u);
    EXPECT_TRUE(shell::HasSearchResults(window));
    // The new file raises the result from 3 to 4. If the refresh read the field again, "*.BMP"
    // would find the three pictures instead, so the count tells the two apart.
    home.Write("tree/sub/new.wav", "1");
    window.findChild<QLineEdit*>("SearchSpec")->setText("*.BMP"); // the field is not read again
    shell::RefreshSearch(window);
    WaitForEnd(window);
    EXPECT_EQ(Found(window).size(), 4u);
    EXPECT_EQ(Text(window, "Label2(1)"), "4");
}

TEST_F(SearchPage, F1OnThePageShowsTheSearchTopic) {
    FM1& window = StartWithSounds();
    window.activateWindow();
    // Key presses go by focus, which needs the window to be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* pattern = window.findChild<QLineEdit*>("SearchSpec");
    pattern->setFocus();
    QTest::keyClick(pattern, Qt::Key_F1);
    ASSERT_FALSE(handles.help->asked.isEmpty());
    EXPECT_EQ(handles.help->asked.back(), "topic 1150");
    // With the focus on the file list the same key must ask for the contents, so the topic depends
    // on where the focus is.
    window.File1.setFocus();
    QTest::keyClick(&window.File1, Qt::Key_F1);
    EXPECT_EQ(handles.help->asked.back(), "contents");
}

TEST_F(SearchPage, AllDrivesIsABoxOfThePage) {
    FM1& window = StartWithSounds();
    auto* box = window.findChild<QCheckBox*>("ChkAllDrv");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), &window.PanTab[0]);
    EXPECT_FALSE(box->isChecked());
    const QRect button = Button(window).geometry();
    // The box sits to the right of the button, with its top edge on the same line.
    EXPECT_GT(box->geometry().left(), button.right());
    EXPECT_EQ(box->geometry().top(), button.top());
}

} // namespace
} // namespace kv::test
