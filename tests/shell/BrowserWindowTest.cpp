/*
 * Starts the whole program on a temporary directory tree and drives its main window with mouse
 * clicks, key presses and menu actions. SetUp writes the files and the settings before Start
 * builds the session and the program, so a test that needs more files or command line names
 * prepares them first. Messages and sounds go to scripted services, whose records are read through
 * `handles`. The expected texts follow from the small file sizes, and the rows from the name order
 * of the list.
 */
#include "app/Session.h"
#include "app/Startup.h"
#include "common/QStringPrinting.h"
#include "fixtures/ImageFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/media/MCIWND.h"
#include "shell/FM1.h"
#include "support/NoFileAccessOverride.h"
#include "support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kv;
using namespace Qt::Literals::StringLiterals;

namespace {

// A path as text, for what the window shows of it.
QString Q(const std::filesystem::path& p) {
    // Reads the bytes as UTF-8, so it suits paths that decode; B keeps other bytes as they are.
    return QString::fromStdString(p.string());
}

// A path as the program carries it: its bytes.
QByteArray B(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// A started program on a temporary tree with scripted services.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        // Must exist, because the browser falls back to it when a folder cannot be opened.
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        // The three media files hold 1, 2 and 3 bytes, which gives the 6 bytes in the summaries.
        // Each file's size tells it apart.
        home.Write("tree/a.bmp", "1");
        home.Write("tree/B.WAV", "22");
        home.Write("tree/c.avi", "333");
        home.Write("tree/notes.txt", "text");
        home.Write("tree/Sub/inner.gif", "4444");
        // Five more bytes that would turn the total into 11 if hidden files were counted.
        home.Write("tree/.hidden.bmp", "55555");
        // Names the start directory. It has to be on disk before Start(), as the program reads it
        // while starting.
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n");
    }

    shell::FM1& Start(const QList<QByteArray>& commandLineFiles = {}) {
        app::StartOptions options;
        options.programHome = Q(home.path());
        // Effects are off and media runs headless, so a test needs neither sound hardware nor a
        // video window.
        options.effects = false;
        options.headlessMedia = true;
        options.commandLineFiles = commandLineFiles;
        platform::Services services;
        // The handles are taken before the services move into the session; afterwards they are the
        // test's way to see what the program showed or played.
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        // Set after the session exists and before the program starts, so startup already sees the
        // test's own Windows folder.
        session->app.WindowsDir = Q(home.path() / "windows");
        program = std::make_unique<app::Program>(*session);
        EXPECT_EQ(program->StartProgram(), app::Program::Outcome::Running);
        // The window belongs to `program`, so the reference holds until the fixture lets go of it.
        return *program->MainWindow();
    }

    void TearDown() override {
        // The window may be missing if the start failed. It is closed here, while the session and
        // services it uses still exist.
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    QStringList FileNames(shell::FM1& window) {
        QStringList names;
        for (int row = 0; row < window.FileModel().rowCount(); ++row) {
            // Takes the text as displayed, so a name that does not decode appears in its escaped
            // form.
            names << window.FileModel().index(row).data().toString();
        }
        return names;
    }

    void ClickRow(shell::FM1& window, int row, Qt::KeyboardModifiers modifiers = {},
                  Qt::MouseButton button = Qt::LeftButton) {
        // The row must exist: an invalid index has an empty rectangle, and the click would land
        // somewhere else.
        const QRect where = window.File1.visualRect(window.FileModel().index(row));
        // Item views take mouse events on their viewport, and visualRect is given in its
        // coordinates.
        QTest::mouseClick(window.File1.viewport(), button, modifiers, where.center());
    }

    QStringList DirectoryPaths(shell::FM1& window) {
        QStringList paths;
        for (int i = 0; i < window.Dir1.count(); ++i) {
            // The full path sits in the user role; the visible text of a line is not enough to
            // tell folders apart.
            paths << window.Dir1.item(i)->data(Qt::UserRole).toString();
        }
        return paths;
    }

    // Picks a row of the media filter list with the keyboard, as a user would.
    static void ChooseFilter(shell::FM1& window, const QString& caption) {
        auto* filter = window.findChild<QComboBox*>("Combo1");
        // These assertions leave the helper and not the test, as in the two helpers below.
        ASSERT_NE(filter, nullptr);
        const int row = filter->findText(caption);
        ASSERT_GE(row, 0) << caption.toStdString();
        filter->setFocus();
        // Home goes to row 0, then one Down for each row: row 3 takes three presses. This sends
        // the change signals a user's keys would send.
        QTest::keyClick(filter, Qt::Key_Home);
        for (int i = 0; i < row; ++i) {
            QTest::keyClick(filter, Qt::Key_Down);
        }
        // Confirms that the keys landed on the wanted row before the test goes on to check the
        // list.
        ASSERT_EQ(filter->currentIndex(), row);
    }

    static void ClickTab(shell::FM1& window, int page) {
        // The captions are found by object name, such as "PanTablbl(3)" for page 3.
        auto* caption = window.findChild<QLabel*>(QString("PanTablbl(%1)").arg(page));
        ASSERT_NE(caption, nullptr);
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
    }

    // The layout switch of the Options menu, as a click on the menu item runs it.
    static void ClickLayoutItem(shell::FM1& window) {
        auto* item = window.findChild<QAction*>("mnuExpand");
        ASSERT_NE(item, nullptr);
        item->trigger();
    }

    // Members are destroyed in reverse order: the program before the session it refers to, and the
    // directory after both.
    test::TestDir home;
    std::filesystem::path tree;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

} // namespace

TEST_F(Browser, ListsTheMediaFilesOfTheStartDirectoryWithTheirCase) {
    shell::FM1& window = Start();
    // The order ignores case, so B.WAV stands between a.bmp and c.avi. notes.txt is no media file
    // and .hidden.bmp is hidden, so neither is listed.
    EXPECT_EQ(FileNames(window), (QStringList{"a.bmp", "B.WAV", "c.avi"}));
    EXPECT_EQ(window.FileSelected.text(), " Total 3 file(s) (6 bytes)");
    EXPECT_TRUE(window.DriveSize.text().contains(" free, "));
    EXPECT_TRUE(window.DriveSize.text().endsWith(" total"));
    const QString dirLine = window.Dir1.currentItem()->data(Qt::UserRole).toString();
    // Directory lines end with a slash, which the plain path lacks.
    EXPECT_EQ(dirLine, Q(tree) + "/");
    EXPECT_GE(window.Drive1.count(), 1);
}

TEST_F(Browser, SelectingThreeFilesShowsTheirSummaryAndNoIndex) {
    shell::FM1& window = Start();
    ClickRow(window, 0);
    EXPECT_EQ(window.Label1.text(), "Index: 1");
    EXPECT_EQ(window.windowTitle(), "Kestrelvista 95 - " + Q(tree) + "/a.bmp");
    EXPECT_EQ(window.DriveSize.text(), " Selected 1 file(s) (1 bytes)");
    EXPECT_TRUE(window.CmdLaunch.isEnabled());
    // Shift extends the selection from row 0 to row 2, so the middle file joins in: 1 + 2 + 3 = 6
    // bytes.
    ClickRow(window, 2, Qt::ShiftModifier);
    EXPECT_EQ(window.DriveSize.text(), " Selected 3 file(s) (6 bytes)");
    // With several files there is no single one to describe, so the index and the current file are
    // both empty.
    EXPECT_EQ(window.Label1.text(), "");
    const auto& selection = session->selection;
    EXPECT_EQ(selection.SelectedCount, 3);
    EXPECT_EQ(selection.SelectedNames.at(1), B(tree) + "/B.WAV");
    EXPECT_EQ(selection.ActiveList, shell::kFileList);
    EXPECT_TRUE(selection.CurrentFile.isEmpty());
}

TEST_F(Browser, TheFilterNarrowsTheListAndTheCaption) {
    shell::FM1& window = Start();
    ChooseFilter(window, "WAV  Wave Form");
    EXPECT_EQ(FileNames(window), QStringList{"B.WAV"});
    EXPECT_TRUE(window.windowTitle().endsWith("/*.WAV"));
    ChooseFilter(window, "*.*       All Files");
    // All Files brings in notes.txt but still not the dot file, which depends on the hidden
    // switch.
    EXPECT_EQ(FileNames(window), (QStringList{"a.bmp", "B.WAV", "c.avi", "notes.txt"}));
    // isVisibleTo asks whether the box would show along with its window, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(window.Combo2.isVisibleTo(&window));
    ChooseFilter(window, "KVB  Kestrelvista Batch File");
    EXPECT_TRUE(window.Combo2.isVisibleTo(&window));
    ChooseFilter(window, "All MultiMedia Elements");
    EXPECT_EQ(FileNames(window), (QStringList{"a.bmp", "B.WAV", "c.avi"}));
}

TEST_F(Browser, DirectoriesOpenWithTheKeyboard) {
    shell::FM1& window = Start();
    QListWidgetItem* sub = nullptr;
    for (int i = 0; i < window.Dir1.count(); ++i) {
        // Searched by path, because the number of ancestor lines above depends on where the
        // temporary directory lies.
        if (window.Dir1.item(i)->data(Qt::UserRole).toString().endsWith("/Sub/")) {
            sub = window.Dir1.item(i);
        }
    }
    ASSERT_NE(sub, nullptr);
    window.Dir1.setFocus();
    window.Dir1.setCurrentItem(sub);
    // Making a line current does not open it; the Return key does.
    QTest::keyClick(&window.Dir1, Qt::Key_Return);
    EXPECT_EQ(session->currentDir, B(tree) + "/Sub/");
    EXPECT_EQ(FileNames(window), QStringList{"inner.gif"});
    EXPECT_TRUE(window.windowTitle().contains("/Sub/"));
    // Back up through the parent line.
    window.Dir1.setCurrentRow(window.Dir1.currentRow() - 1);
    QTest::keyClick(&window.Dir1, Qt::Key_Return);
    EXPECT_EQ(session->currentDir, B(tree) + "/");
}

TEST_F(Browser, AFileOnTheCommandLineIsSelectedAtStart) {
    // c.avi is in row 2 with 3 bytes, hence "Index: 3" and "(3 bytes)" below.
    shell::FM1& window = Start({B(tree / "c.avi")});
    EXPECT_EQ(session->selection.SelectedCount, 1);
    EXPECT_EQ(session->selection.CurrentFile, B(tree / "c.avi"));
    // Selected as a click selects it: the index is its row.
    EXPECT_EQ(window.Label1.text(), "Index: 3");
    EXPECT_EQ(window.DriveSize.text(), " Selected 1 file(s) (3 bytes)");
    EXPECT_EQ(window.windowTitle(), "Kestrelvista 95 - " + Q(tree / "c.avi"));
    EXPECT_TRUE(window.CmdLaunch.isEnabled());
}

TEST_F(Browser, FilesOnTheCommandLineAreSelectedTogetherAndTheFirstIsShown) {
    home.Write("other/d.bmp", "4444");
    // The first one's folder opens; a file of another folder and one the filter hides are
    // left out, as is a name given twice.
    shell::FM1& window =
        Start({B(tree / "c.avi"), B(tree / "a.bmp"), B(home.path() / "other" / "d.bmp"),
               B(tree / "notes.txt"), B(tree / "c.avi")});
    EXPECT_EQ(session->currentDir, B(tree) + "/");
    const auto& selection = session->selection;
    // The names come in list order and not in the order given: a.bmp is first although c.avi was
    // named first.
    EXPECT_EQ(selection.SelectedNames, (QList<QByteArray>{B(tree / "a.bmp"), B(tree / "c.avi")}));
    EXPECT_EQ(selection.SelectedCount, 2);
    EXPECT_EQ(selection.ActiveList, shell::kFileList);
    // 1 byte for a.bmp and 3 for c.avi; the other three arguments add nothing.
    EXPECT_EQ(window.DriveSize.text(), " Selected 2 file(s) (4 bytes)");
    // The first name given is the current row, even though it is the last of the selected names.
    EXPECT_EQ(window.File1.currentIndex().data().toString(), "c.avi");
    EXPECT_EQ(window.File1.selectionModel()->selectedRows().size(), 2);
    // The first is the one described.
    EXPECT_EQ(selection.CurrentFile, B(tree / "c.avi"));
    EXPECT_EQ(window.Label1.text(), "Index: 3");
    EXPECT_EQ(window.windowTitle(), "Kestrelvista 95 - " + Q(tree / "c.avi"));
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().startsWith("File Name: \t\tc.avi"))
        << window.InfoPanel1.Text1->toPlainText().toStdString();
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(Browser, AFirstFileOfAnotherFolderLeavesTheRestOut) {
    home.Write("other/d.bmp", "4444");
    shell::FM1& window = Start({B(home.path() / "other" / "d.bmp"), B(tree / "a.bmp")});
    // The first file decides the folder, so a.bmp has no row here to select.
    EXPECT_EQ(session->currentDir, B(home.path() / "other") + "/");
    EXPECT_EQ(session->selection.SelectedNames,
              QList<QByteArray>{B(home.path() / "other" / "d.bmp")});
    EXPECT_EQ(window.Label1.text(), "Index: 1");
}

TEST_F(Browser, AFileOnTheCommandLineOpensItsFolderWithTheFileInView) {
    // Enough rows to run past the visible part of the list, so the file must be scrolled to.
    for (int i = 0; i < 200; ++i) {
        home.Write("many/f" + std::to_string(i) + ".bmp", "x");
    }
    // A picture the preview can show, so no message comes up.
    const std::vector<std::uint8_t> picture = fixtures::BmpFile(2, 2, 24);
    home.Write("many/f150.bmp", std::string(picture.begin(), picture.end()));
    shell::FM1& window = Start({B(home.path() / "many" / "f150.bmp")});
    EXPECT_EQ(session->currentDir, B(home.path() / "many") + "/");
    EXPECT_TRUE(window.Dir1.currentItem()->data(Qt::UserRole).toString().endsWith("/many/"));
    const QModelIndex current = window.File1.currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data().toString(), "f150.bmp");
    // Numbers sort by value, so f0 to f199 fill rows 0 to 199 and f150 is in row 150. Sorting by
    // bytes would put f10 before f2 and move it.
    EXPECT_EQ(current.row(), 150);
    EXPECT_EQ(window.File1.selectionModel()->selectedRows(), QModelIndexList{current});
    // The row lies wholly inside the viewport, which proves the scrolling.
    EXPECT_TRUE(window.File1.viewport()->rect().contains(window.File1.visualRect(current)));
    EXPECT_EQ(window.Label1.text(), "Index: 151");
    // The size comes from the picture built above, which replaced the one-byte file of the same
    // name.
    EXPECT_EQ(window.DriveSize.text(),
              QString(" Selected 1 file(s) (%1 bytes)").arg(picture.size()));
    EXPECT_EQ(session->selection.CurrentFile, B(home.path() / "many" / "f150.bmp"));
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().startsWith("File Name: \t\tf150.bmp"));
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(Browser, ANameThatIsNotUtf8IsListedSelectedAndDescribed) {
    test::WavLayout wave;
    // 11025 bytes of 8 bit mono at 11025 Hz make one second of sound, a valid wave that brings up
    // no message.
    wave.format = test::WaveFormatOf(1, 1, 11025, 8);
    wave.dataBytes = 11025;
    // The byte E9 alone is not valid UTF-8, though a file name may hold it.
    home.Write("tree/caf\xE9.wav", test::BuildWav(wave));
    shell::FM1& window = Start();
    // The byte that does not decode is shown in octal: E9 is 351.
    const int row = FileNames(window).indexOf("caf\\351.wav");
    ASSERT_GE(row, 0) << FileNames(window).join(", ").toStdString();
    ClickRow(window, row);
    EXPECT_TRUE(handles.prompter->shown.empty()) << handles.prompter->shown[0].text.toStdString();
    // The program keeps the raw bytes and uses the escaped form just for display; with the escaped
    // name the file could not be opened.
    EXPECT_EQ(session->selection.CurrentFile, B(tree / "caf\xE9.wav"));
    EXPECT_EQ(window.windowTitle(), "Kestrelvista 95 - " + Q(tree) + "/caf\\351.wav");
    const QString text = window.InfoPanel1.Text1->toPlainText();
    EXPECT_TRUE(text.startsWith("File Name: \t\tcaf\\351.wav\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("11.025 kHz, 8 Bit Mono")) << text.toStdString();
}

TEST_F(Browser, NamesAreListedInTheDesktopsOrder) {
    // Listed out of order, with names that differ in case, accents and number length.
    const char* const stored[] = {"UPPER.BMP", "\xC3\x96lbild.bmp", "file10.bmp", "file2.bmp",
                                  "apple.bmp", "oboe.bmp",          "same.bmp",   "Same.bmp",
                                  "Zebra.bmp", "\xC3\x84rger.bmp"};
    for (const char* name : stored) {
        home.Write(std::string("sorted/") + name, "1");
    }
    for (const char* name : {"sub10", "Sub2", "\xC3\x84lter", "sub1"}) {
        home.MakeDir(std::string("sorted/") + name);
    }
    shell::FM1& window = Start();
    window.ChangeDirectory(B(home.path() / "sorted"));
    EXPECT_EQ(FileNames(window), (QStringList{"apple.bmp", u"\u00C4rger.bmp"_s, "file2.bmp",
                                              "file10.bmp", "oboe.bmp", u"\u00D6lbild.bmp"_s,
                                              "Same.bmp", "same.bmp", "UPPER.BMP", "Zebra.bmp"}));
    const QStringList dirs = DirectoryPaths(window);
    ASSERT_GE(dirs.size(), 4);
    const QString base = Q(home.path() / "sorted") + "/";
    // The last four lines are the subdirectories; the ancestors before them vary with the
    // temporary path. sub10 follows Sub2 by value, and case does not count.
    EXPECT_EQ(dirs.mid(dirs.size() - 4), (QStringList{base + u"\u00C4lter/"_s, base + "sub1/",
                                                      base + "Sub2/", base + "sub10/"}));
}

TEST_F(Browser, DotFoldersAppearOnlyWithHiddenFiles) {
    home.MakeDir("tree/.config");
    shell::FM1& window = Start();
    const QString dot = Q(tree) + "/.config/";
    EXPECT_FALSE(DirectoryPaths(window).contains(dot));
    EXPECT_FALSE(FileNames(window).contains(".hidden.bmp"));
    auto* hidden = window.findChild<QAction*>("mnuOV(1)");
    ASSERT_NE(hidden, nullptr);
    // The same action turns the switch on and, triggered again below, off. Both lists must follow
    // each time without a separate refresh.
    hidden->trigger();
    EXPECT_TRUE(hidden->isChecked());
    EXPECT_TRUE(window.HiddenShown());
    EXPECT_TRUE(DirectoryPaths(window).contains(dot));
    EXPECT_TRUE(FileNames(window).contains(".hidden.bmp"));
    hidden->trigger();
    EXPECT_FALSE(hidden->isChecked());
    EXPECT_FALSE(DirectoryPaths(window).contains(dot));
    EXPECT_FALSE(FileNames(window).contains(".hidden.bmp"));
}

TEST_F(Browser, AButtonTwoClickActsOnTheClickedRow) {
    shell::FM1& window = Start();
    // Row 0 is selected first, so an action that used the selection instead of the clicked row
    // would report 0.
    ClickRow(window, 0);
    std::vector<std::pair<int, int>> actions;
    // Takes the place of the button two action and records the list and row it is given.
    window.button2Action = [&](int list, int row) { actions.emplace_back(list, row); };
    ClickRow(window, 2, {}, Qt::RightButton);
    ClickRow(window, 1, {}, Qt::RightButton);
    EXPECT_EQ(actions,
              (std::vector<std::pair<int, int>>{{shell::kFileList, 2}, {shell::kFileList, 1}}));
}

TEST_F(Browser, FilesAndFoldersThatCannotBeReadGetPermissionDenied) {
    const auto locked = home.MakeDir("tree/locked");
    home.Write("tree/locked/inside.bmp", "1");
    shell::FM1& window = Start();
    // Locked after the file was written and the window started, since neither could get into the
    // folder afterwards.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    {
        // A privileged user passes over mode bits, so the override is dropped for this block;
        // without that, the folder would open and no message would come.
        test::NoFileAccessOverride asAnyUser;
        // Called directly, as a file in a folder that is not listed has no row to click.
        window.SelectSingleFile(false, B(locked / "inside.bmp"));
        ASSERT_EQ(handles.prompter->shown.size(), 1u);
        EXPECT_TRUE(handles.prompter->shown[0].text.startsWith("Permission denied."))
            << handles.prompter->shown[0].text.toStdString();
        EXPECT_EQ(session->selection.SelectedCount, 0);
        // Giving up on a folder that cannot be opened takes the browser to the Windows folder.
        QListWidgetItem* line = nullptr;
        for (int i = 0; i < window.Dir1.count(); ++i) {
            if (window.Dir1.item(i)->data(Qt::UserRole).toString().endsWith("/locked/")) {
                line = window.Dir1.item(i);
            }
        }
        ASSERT_NE(line, nullptr);
        window.Dir1.setFocus();
        window.Dir1.setCurrentItem(line);
        QTest::keyClick(&window.Dir1, Qt::Key_Return);
        ASSERT_EQ(handles.prompter->shown.size(), 2u);
        EXPECT_TRUE(handles.prompter->shown[1].text.startsWith("Permission denied."));
        // The failed open does not leave the browser where it was: it now shows the Windows folder
        // from SetUp.
        EXPECT_EQ(session->currentDir, B(home.path() / "windows") + "/");
    }
    ::chmod(locked.c_str(), 0755);
}

TEST_F(Browser, ASingleFileShowsTheFourCommonLinesInTheExpandedLayout) {
    shell::FM1& window = Start();
    ClickRow(window, 1);
    // The window starts in the compact layout; the click on a single file has opened the expanded
    // one.
    EXPECT_TRUE(window.ExpandedLayout());
    EXPECT_EQ(window.VisibleTab(), 1);
    const QStringList lines = window.InfoPanel1.Text1->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "File Name: \t\tB.WAV");
    EXPECT_EQ(lines[1], "Path: \t\t\t" + Q(tree));
    EXPECT_EQ(lines[2], "File Size: \t\t\t2 bytes");
    EXPECT_TRUE(lines[3].startsWith("Last Change: \t\t"));
    EXPECT_TRUE(lines[3].endsWith(" AM") || lines[3].endsWith(" PM"));
    EXPECT_TRUE(window.PanTablbl[1].isVisibleTo(&window));
    EXPECT_TRUE(window.InfoPanel1.InfoShown);
    // Two bytes are no wave the device reads: the user is told, the file is information only.
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "Playback Error");
    // Emptied so that the count after the next file starts from zero.
    handles.prompter->shown.clear();
    // The same file again is not filled twice; another one is.
    window.InfoPanel1.Text1->clear();
    // The text was cleared by hand, so it would come back if the click filled the panel again.
    ClickRow(window, 1);
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().isEmpty());
    // A video the reader cannot read is refused with its message and shows nothing.
    ClickRow(window, 2);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].title, "AVI Error");
    EXPECT_EQ(handles.prompter->shown[0].text,
              "This file is corrupted or not in the proper format, and could not be read.");
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().isEmpty());
}

TEST_F(Browser, AVideoWithThreeAudioStreamsFillsThePanelAndTheStreamMenu) {
    test::AviLayout layout;
    // One stream used three times; the menu goes by the number of streams, so they need not
    // differ.
    const auto sound = test::AudioStream(test::WaveFormatOf(1, 1, 22050, 8), 100);
    layout.streams = {test::VideoStream("cvid", test::FourCC("cvid"), 160, 120, 24), sound, sound,
                      sound};
    layout.index = test::VideoIndex(10, 5);
    home.Write("tree/three.avi", test::BuildAvi(layout));
    shell::FM1& window = Start();
    window.ChangeDirectory(B(tree));
    // The row is looked up and not assumed, as the added name changes the list.
    const int row = FileNames(window).indexOf("three.avi");
    ASSERT_GE(row, 0);
    ClickRow(window, row);
    EXPECT_EQ(window.InfoPanel1.Label8->text(), "Digital Video Information");
    const QString text = window.InfoPanel1.Text1->toPlainText();
    EXPECT_TRUE(text.contains("Stream #3: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("22.050 kHz, 8 Bit Mono"));
    // The stream menu is the player's: choosing a stream sends it to the preview's device.
    auto* menu = window.findChild<QMenu*>("mnuSetAudio");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isEnabled());
    ASSERT_EQ(menu->actions().size(), 3);
    // The action list counts from 0 and the stream names from 1, so entry 1 is "Stream 2". The
    // object names below count from 1 as well.
    EXPECT_EQ(menu->actions()[1]->text(), "Stream 2");
    EXPECT_EQ(menu->actions()[2]->text(), "Stream 3");
    auto* first = window.findChild<QAction*>("mnuSA(1)");
    auto* third = window.findChild<QAction*>("mnuSA(3)");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // The first stream is checked before anything is chosen.
    EXPECT_TRUE(first->isChecked());
    auto* device = window.findChild<media::MCIWND*>("AVIplyr");
    ASSERT_NE(device, nullptr);
    third->trigger();
    EXPECT_EQ(device->Command(), "setaudio stream to 3");
    EXPECT_TRUE(third->isChecked());
    // The checks exclude each other: choosing one stream clears the one before.
    EXPECT_FALSE(first->isChecked());
    first->trigger();
    EXPECT_EQ(device->Command(), "setaudio stream to 1");
    EXPECT_FALSE(third->isChecked());
    // Not on the main window's own menu bar.
    for (QAction* item : window.menuBar()->actions()) {
        EXPECT_NE(item->menu(), menu);
    }
}

TEST_F(Browser, AFolderOnTheCommandLineOpensInTheBrowser) {
    shell::FM1& window = Start({B(tree / "Sub")});
    EXPECT_TRUE(handles.prompter->shown.empty());
    EXPECT_EQ(session->currentDir, B(tree / "Sub") + "/");
    // A folder is opened, not selected, so there is nothing to launch.
    EXPECT_EQ(session->selection.SelectedCount, 0);
    EXPECT_FALSE(window.CmdLaunch.isEnabled());
}

TEST_F(Browser, AMissingFileOnTheCommandLineGetsTheFileErrorMessage) {
    shell::FM1& window = Start({B(tree / "gone.bmp")});
    // Start has already checked that the program runs, so a missing file costs one message and no
    // more.
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "File not found.");
    EXPECT_EQ(handles.prompter->shown[0].title, "File Error");
    EXPECT_EQ(session->selection.SelectedCount, 0);
    EXPECT_FALSE(window.CmdLaunch.isEnabled());
}

TEST_F(Browser, ClickingAnotherListClearsTheFileListSelection) {
    shell::FM1& window = Start();
    // Added by hand with its full path, which is enough for the size of 1 byte shown below.
    window.LstBatch.addItem(Q(tree / "a.bmp"));
    ClickRow(window, 1);
    ASSERT_EQ(window.File1.selectionModel()->selectedRows().size(), 1);
    ASSERT_TRUE(window.ExpandedLayout());
    // The batch list is on page 3; it has to be visible before a click can reach it.
    ClickTab(window, 3);
    ASSERT_TRUE(window.LstBatch.isVisibleTo(&window));
    const QRect where = window.LstBatch.visualItemRect(window.LstBatch.item(0));
    QTest::mouseClick(window.LstBatch.viewport(), Qt::LeftButton, {}, where.center());
    EXPECT_EQ(session->selection.ActiveList, shell::kBatchList);
    // One selection is shared by the lists, so the click in the batch list must also clear the
    // highlight in the file list.
    EXPECT_TRUE(window.File1.selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(window.DriveSize.text(), " Selected 1 file(s) (1 bytes)");
    EXPECT_EQ(window.Label1.text(), "Index: 1");
}

TEST_F(Browser, ExpandedAndCompactLayouts) {
    shell::FM1& window = Start();
    // 291 is the height of the compact layout and 442 that of the expanded one.
    EXPECT_EQ(window.centralWidget()->height(), 291);
    // Open the search page, then come back to it through the compact layout.
    ClickLayoutItem(window);
    // Page 0 is picked while the layout is expanded, so the return to it later shows that the page
    // is remembered.
    ClickTab(window, 0);
    ClickLayoutItem(window);
    ASSERT_FALSE(window.ExpandedLayout());
    // Emptied while compact, so the text found after expanding must have been filled in again.
    window.SearchSpec.clear();
    ClickLayoutItem(window);
    EXPECT_TRUE(window.ExpandedLayout());
    EXPECT_EQ(window.centralWidget()->height(), 442);
    EXPECT_TRUE(window.CmdSearch.isEnabled());
    EXPECT_EQ(window.FileFound.text(), "          file(s) found");
    EXPECT_EQ(window.Label2[0].text(), "0");
    EXPECT_EQ(window.VisibleTab(), 0);
    EXPECT_EQ(window.SearchSpec.text(), session->mediaTypes.FilterPattern(0));
    // The whole pattern is selected, so typing replaces it.
    EXPECT_EQ(window.SearchSpec.selectedText(), window.SearchSpec.text());
    ClickTab(window, 3);
    EXPECT_EQ(window.VisibleTab(), 3);
    EXPECT_TRUE(window.PanTablbl[3].font().bold());
    EXPECT_FALSE(window.PanTablbl[0].font().bold());
    // A hidden caption does not answer a click.
    window.PanTablbl[1].hide();
    ClickTab(window, 1);
    EXPECT_EQ(window.VisibleTab(), 3);
    int resets = 0;
    // Counts the resets of the search. Set this late, it counts just the last change to the
    // compact layout.
    window.resetSearch = [&] { ++resets; };
    ClickLayoutItem(window);
    EXPECT_EQ(window.centralWidget()->height(), 291);
    EXPECT_FALSE(window.CmdSearch.isEnabled());
    EXPECT_EQ(resets, 1);
}

TEST_F(Browser, MissingEffectSoundsAreSilentAndMessageSoundsComeFromTheSettings) {
    shell::FM1& window = Start();
    window.PlaySound(shell::kSoundGo);
    // The sound file does not exist yet, and its absence brings neither sound nor failure.
    EXPECT_TRUE(handles.sounds->played.empty());
    // Written while the program runs: the next call finds it, so the file is looked up on each
    // play.
    home.Write("GO.WAV", "RIFF");
    window.PlaySound(shell::kSoundGo);
    ASSERT_EQ(handles.sounds->played.size(), 1u);
    // The effect sound is played with waiting, the message sound below without.
    EXPECT_TRUE(handles.sounds->played[0].wait);
    window.PlaySound(48);
    ASSERT_EQ(handles.sounds->played.size(), 2u);
    EXPECT_EQ(handles.sounds->played[1].path, "chord.WAV");
    EXPECT_FALSE(handles.sounds->played[1].wait);
}
