#include "app/Session.h"
#include "app/Startup.h"
#include "common/QStringPrinting.h"
#include "fixtures/RiffFixtures.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/FM1.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;

namespace {

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// A started program on a temporary tree with scripted services.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        home.Write("tree/a.bmp", "1");
        home.Write("tree/B.WAV", "22");
        home.Write("tree/c.avi", "333");
        home.Write("tree/notes.txt", "text");
        home.Write("tree/Sub/inner.gif", "4444");
        home.Write("tree/.hidden.bmp", "55555");
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n");
    }

    shell::FM1& Start(const QString& commandLineFile = {}) {
        app::StartOptions options;
        options.programHome = Q(home.path());
        options.effects = false;
        options.commandLineFile = QFile::encodeName(commandLineFile);
        platform::Services services;
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->app.WindowsDir = Q(home.path() / "windows");
        program = std::make_unique<app::Program>(*session);
        EXPECT_EQ(program->StartProgram(), app::Program::Outcome::Running);
        return *program->MainWindow();
    }

    void TearDown() override {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    QStringList FileNames(shell::FM1& window) {
        QStringList names;
        for (int row = 0; row < window.FileModel().rowCount(); ++row) {
            names << window.FileModel().index(row).data().toString();
        }
        return names;
    }

    void ClickRow(shell::FM1& window, int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect where = window.File1.visualRect(window.FileModel().index(row));
        QTest::mouseClick(window.File1.viewport(), Qt::LeftButton, modifiers, where.center());
    }

    test::TestDir home;
    std::filesystem::path tree;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

} // namespace

TEST_F(Browser, ListsTheMediaFilesOfTheStartDirectoryWithTheirCase) {
    shell::FM1& window = Start();
    EXPECT_EQ(FileNames(window), (QStringList{"a.bmp", "B.WAV", "c.avi"}));
    EXPECT_EQ(window.FileSelected.text(), " Total 3 file(s) (6 bytes)");
    EXPECT_TRUE(window.DriveSize.text().contains(" free, "));
    EXPECT_TRUE(window.DriveSize.text().endsWith(" total"));
    const QString dirLine = window.Dir1.currentItem()->data(Qt::UserRole).toString();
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
    ClickRow(window, 2, Qt::ShiftModifier);
    EXPECT_EQ(window.DriveSize.text(), " Selected 3 file(s) (6 bytes)");
    EXPECT_EQ(window.Label1.text(), "");
    const auto& selection = session->selection;
    EXPECT_EQ(selection.SelectedCount, 3);
    EXPECT_EQ(selection.SelectedNames.at(1), Q(tree) + "/B.WAV");
    EXPECT_EQ(selection.ActiveList, shell::kFileList);
    EXPECT_TRUE(selection.CurrentFile.isEmpty());
}

TEST_F(Browser, TheFilterNarrowsTheListAndTheCaption) {
    shell::FM1& window = Start();
    const int wave = window.Combo1.findText("WAV  Wave Form");
    ASSERT_GT(wave, 0);
    window.Combo1.setCurrentIndex(wave);
    window.FilterChanged(wave);
    EXPECT_EQ(FileNames(window), QStringList{"B.WAV"});
    EXPECT_TRUE(window.windowTitle().endsWith("/*.WAV"));
    const int all = window.Combo1.findText("*.*       All Files");
    window.Combo1.setCurrentIndex(all);
    window.FilterChanged(all);
    EXPECT_EQ(FileNames(window), (QStringList{"a.bmp", "B.WAV", "c.avi", "notes.txt"}));
    const int batch = window.Combo1.findText("KVB  Kestrelvista Batch File");
    window.Combo1.setCurrentIndex(batch);
    window.FilterChanged(batch);
    EXPECT_TRUE(window.Combo2.isVisibleTo(&window));
}

TEST_F(Browser, DirectoriesOpenWithTheKeyboard) {
    shell::FM1& window = Start();
    QListWidgetItem* sub = nullptr;
    for (int i = 0; i < window.Dir1.count(); ++i) {
        if (window.Dir1.item(i)->data(Qt::UserRole).toString().endsWith("/Sub/")) {
            sub = window.Dir1.item(i);
        }
    }
    ASSERT_NE(sub, nullptr);
    window.Dir1.setFocus();
    window.Dir1.setCurrentItem(sub);
    QTest::keyClick(&window.Dir1, Qt::Key_Return);
    EXPECT_EQ(session->currentDir, Q(tree) + "/Sub/");
    EXPECT_EQ(FileNames(window), QStringList{"inner.gif"});
    EXPECT_TRUE(window.windowTitle().contains("/Sub/"));
    // Back up through the parent line.
    window.Dir1.setCurrentRow(window.Dir1.currentRow() - 1);
    QTest::keyClick(&window.Dir1, Qt::Key_Return);
    EXPECT_EQ(session->currentDir, Q(tree) + "/");
}

TEST_F(Browser, AFileOnTheCommandLineIsSelectedAtStart) {
    const QString file = Q(tree / "c.avi");
    shell::FM1& window = Start(file);
    EXPECT_EQ(session->selection.SelectedCount, 1);
    EXPECT_EQ(session->selection.CurrentFile, file);
    EXPECT_EQ(window.Label1.text(), "Index: 1");
    EXPECT_EQ(window.DriveSize.text(), " Selected 1 file(s) (3 bytes)");
    EXPECT_EQ(window.windowTitle(), "Kestrelvista 95 - " + file);
    EXPECT_TRUE(window.CmdLaunch.isEnabled());
}

TEST_F(Browser, ASingleFileShowsTheFourCommonLinesInTheExpandedLayout) {
    shell::FM1& window = Start();
    ClickRow(window, 1);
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
    // The same file again is not filled twice; another one is.
    window.InfoPanel1.Text1->clear();
    ClickRow(window, 1);
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().isEmpty());
    ClickRow(window, 2);
    EXPECT_TRUE(window.InfoPanel1.Text1->toPlainText().startsWith("File Name: \t\tc.avi"));
}

TEST_F(Browser, AVideoWithThreeAudioStreamsFillsThePanelAndTheStreamMenu) {
    test::AviLayout layout;
    const auto sound = test::AudioStream(test::WaveFormatOf(1, 1, 22050, 8), 100);
    layout.streams = {test::VideoStream("cvid", test::FourCC("cvid"), 160, 120, 24), sound, sound,
                      sound};
    layout.index = test::VideoIndex(10, 5);
    home.Write("tree/three.avi", test::BuildAvi(layout));
    shell::FM1& window = Start();
    window.ChangeDirectory(Q(tree));
    const int row = FileNames(window).indexOf("three.avi");
    ASSERT_GE(row, 0);
    ClickRow(window, row);
    EXPECT_EQ(window.InfoPanel1.Label8->text(), "Digital Video Information");
    const QString text = window.InfoPanel1.Text1->toPlainText();
    EXPECT_TRUE(text.contains("Stream #3: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("22.050 kHz, 8 Bit Mono"));
    ASSERT_EQ(window.mnuSA.size(), 3u);
    EXPECT_EQ(window.mnuSA[2]->text(), "Stream 2");
    EXPECT_EQ(window.mnuSA[3]->text(), "Stream 3");
    EXPECT_TRUE(window.mnuSA[1]->isChecked());
    window.SelectAudioStream(3);
    EXPECT_TRUE(window.mnuSA[3]->isChecked());
    EXPECT_FALSE(window.mnuSA[1]->isChecked());
}

TEST_F(Browser, AMissingFileOnTheCommandLineGetsTheFileErrorMessage) {
    shell::FM1& window = Start(Q(tree / "gone.bmp"));
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "File not found.");
    EXPECT_EQ(handles.prompter->shown[0].title, "File Error");
    EXPECT_EQ(session->selection.SelectedCount, 0);
    EXPECT_FALSE(window.CmdLaunch.isEnabled());
}

TEST_F(Browser, ClickingAnotherListClearsTheFileListSelection) {
    shell::FM1& window = Start();
    window.LstBatch.addItem(Q(tree / "a.bmp"));
    ClickRow(window, 1);
    ASSERT_EQ(window.File1.selectionModel()->selectedRows().size(), 1);
    window.ToggleExpandedLayout();
    window.SelectTab(3);
    const QRect where = window.LstBatch.visualItemRect(window.LstBatch.item(0));
    QTest::mouseClick(window.LstBatch.viewport(), Qt::LeftButton, {}, where.center());
    EXPECT_EQ(session->selection.ActiveList, shell::kBatchList);
    EXPECT_TRUE(window.File1.selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(window.DriveSize.text(), " Selected 1 file(s) (1 bytes)");
    EXPECT_EQ(window.Label1.text(), "Index: 1");
}

TEST_F(Browser, ExpandedAndCompactLayouts) {
    shell::FM1& window = Start();
    EXPECT_EQ(window.centralWidget()->height(), 291);
    window.SelectTab(0);
    window.ToggleExpandedLayout();
    EXPECT_TRUE(window.ExpandedLayout());
    EXPECT_EQ(window.centralWidget()->height(), 442);
    EXPECT_TRUE(window.CmdSearch.isEnabled());
    EXPECT_EQ(window.FileFound.text(), "          file(s) found");
    EXPECT_EQ(window.Label2[0].text(), "0");
    EXPECT_EQ(window.VisibleTab(), 0);
    EXPECT_EQ(window.SearchSpec.text(), session->mediaTypes.FilterPattern(0));
    EXPECT_EQ(window.SearchSpec.selectedText(), window.SearchSpec.text());
    window.SelectTab(3);
    EXPECT_EQ(window.VisibleTab(), 3);
    EXPECT_TRUE(window.PanTablbl[3].font().bold());
    EXPECT_FALSE(window.PanTablbl[0].font().bold());
    int resets = 0;
    window.resetSearch = [&] { ++resets; };
    window.ToggleExpandedLayout();
    EXPECT_EQ(window.centralWidget()->height(), 291);
    EXPECT_FALSE(window.CmdSearch.isEnabled());
    EXPECT_EQ(resets, 1);
}

TEST_F(Browser, MissingEffectSoundsAreSilentAndMessageSoundsComeFromTheSettings) {
    shell::FM1& window = Start();
    window.PlaySound(shell::kSoundGo);
    EXPECT_TRUE(handles.sounds->played.empty());
    home.Write("GO.WAV", "RIFF");
    window.PlaySound(shell::kSoundGo);
    ASSERT_EQ(handles.sounds->played.size(), 1u);
    EXPECT_TRUE(handles.sounds->played[0].wait);
    window.PlaySound(48);
    ASSERT_EQ(handles.sounds->played.size(), 2u);
    EXPECT_EQ(handles.sounds->played[1].path, "chord.WAV");
    EXPECT_FALSE(handles.sounds->played[1].wait);
}
