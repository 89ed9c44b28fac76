#include "app/Startup.h"

#include "app/Session.h"
#include "app/StartupRules.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/FM1.h"
#include "support/TestDir.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kv;

namespace {

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// A session with scripted services and its own home.
struct TestSession {
    explicit TestSession(const test::TestDir& home) {
        app::StartOptions options;
        options.programHome = Q(home.path());
        options.effects = false;
        platform::Services services;
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->app.WindowsDir = Q(home.path() / "windows");
        home.MakeDir("windows");
    }
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
};

} // namespace

TEST(Startup, ShowsTheMainWindowAndSavesTheSettingsOnClose) {
    test::TestDir home;
    const auto pictures = home.MakeDir("pictures");
    home.Write("VI95.INI", "[MAIN]\nlp=" + pictures.string() + "\n");
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    shell::FM1* window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kestrelvista 95");
    EXPECT_EQ(window->centralWidget()->width(), 640);
    EXPECT_EQ(window->centralWidget()->height(), 291);
    EXPECT_EQ(t.session->currentDir, Q(pictures) + "/");
    EXPECT_EQ(t.session->currentBatchName, "DEFAULT.KVB");
    EXPECT_FALSE(t.session->app.Loading);
    EXPECT_EQ(t.session->app.WindowsKind, settings::WindowsKind::Win95);
    EXPECT_GE(t.session->app.QuickTimeVersion, 1000);
    // The movie engine started, so no QuickTime message was shown.
    EXPECT_TRUE(t.handles.prompter->shown.empty());
    auto* combo = window->findChild<QComboBox*>("Combo1");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 25);
    EXPECT_EQ(combo->itemText(0), "All MultiMedia Elements");
    EXPECT_EQ(combo->itemText(24), "*.*       All Files");
    EXPECT_TRUE(window->Timer4.isActive());

    window->close();
    EXPECT_TRUE(program.SettingsSaved());
    const std::string ini = home.Read("VI95.INI");
    EXPECT_NE(ini.find("lp=" + pictures.string() + "\n"), std::string::npos);
    EXPECT_NE(ini.find("dV=500500500150\n"), std::string::npos);
    for (const char* key :
         {"Prefix=BATCH", "Suffix=BMP", "Start=0", "Increment=1", "Init=001001100"}) {
        EXPECT_NE(ini.find(key), std::string::npos) << key;
    }
    const auto init = ini.find("Init=");
    ASSERT_NE(init, std::string::npos);
    EXPECT_EQ(ini.find('\n', init) - init - 5, 42u);
}

TEST(Startup, AMissingStartDirectoryFallsBackToTheWindowsDirectory) {
    test::TestDir home;
    home.Write("VI95.INI", "[MAIN]\nlp=/no/such/drive/pictures\n");
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    EXPECT_EQ(t.session->currentDir, t.session->app.WindowsDir + "/");
    program.MainWindow()->close();
}

TEST(Startup, LargeFontsAreRefusedBeforeAnyWindowOrSetting) {
    test::TestDir home;
    TestSession t(home);
    t.handles.screen->dpiX = 120;
    t.handles.screen->dpiY = 120;
    app::Program program(*t.session);
    EXPECT_EQ(program.StartProgram(), app::Program::Outcome::LargeFonts);
    EXPECT_EQ(program.MainWindow(), nullptr);
    EXPECT_EQ(t.handles.sounds->beeps, 1);
    ASSERT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(t.handles.prompter->shown[0].text,
              "Kestrelvista 95 does not support Large Fonts.\nPlease reset your display to Small "
              "Fonts and\nrerun this application.");
    EXPECT_EQ(t.handles.prompter->shown[0].title, "Kestrelvista 95");
    EXPECT_EQ(t.handles.prompter->shown[0].style, platform::kExclamation);
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VI95.INI"));
}

TEST(Startup, ASecondInstanceActivatesTheFirstAndEnds) {
    test::TestDir home;
    TestSession t(home);
    t.handles.instance->first = false;
    app::Program program(*t.session);
    EXPECT_EQ(program.StartProgram(), app::Program::Outcome::DuplicateInstance);
    EXPECT_EQ(program.MainWindow(), nullptr);
    EXPECT_EQ(t.handles.instance->activations, 1);
    EXPECT_EQ(t.handles.instance->forwardedFiles, QList<QByteArray>{QByteArray()});
    EXPECT_TRUE(t.handles.prompter->shown.empty());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VI95.INI"));
}

TEST(Startup, ASecondInstanceHandsItsFileToTheFirst) {
    test::TestDir home;
    TestSession t(home);
    t.handles.instance->first = false;
    t.session->options.commandLineFile = QByteArray("/pictures/caf\xE9.bmp");
    app::Program program(*t.session);
    EXPECT_EQ(program.StartProgram(), app::Program::Outcome::DuplicateInstance);
    EXPECT_EQ(t.handles.instance->forwardedFiles,
              QList<QByteArray>{QByteArray("/pictures/caf\xE9.bmp")});
}

TEST(Startup, AFileHandedOverByALaterStartIsSelected) {
    test::TestDir home;
    const auto file = home.Write("windows/forwarded.wav", std::string(64, 'x'));
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    ASSERT_TRUE(t.handles.instance->onFileForwarded);
    t.handles.instance->onFileForwarded(QByteArray::fromStdString(file.string()));
    EXPECT_EQ(t.session->selection.SelectedCount, 1);
    EXPECT_EQ(t.session->selection.CurrentFile, Q(file));
    EXPECT_TRUE(program.MainWindow()->windowTitle().endsWith("forwarded.wav"))
        << program.MainWindow()->windowTitle().toStdString();
    program.MainWindow()->close();
}

TEST(Startup, WindowsKindOverrideChangesTheDefaults) {
    test::TestDir home;
    home.Write("VI95.INI", "[MAIN]\ndV=100200300100\n");
    TestSession t(home);
    t.session->options.windowsKind = settings::WindowsKind::Win31;
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    EXPECT_EQ(t.session->app.WindowsKind, settings::WindowsKind::Win31);
    EXPECT_EQ(t.session->settings.TextEd, "notepad.exe");
    EXPECT_TRUE(t.session->settings.AudioCtl.isEmpty());
    EXPECT_EQ(t.session->settings.volumes.WaveVolume, 200);
    program.MainWindow()->close();
}

TEST(StartupRules, TwipsAndTheLargeFontsRule) {
    EXPECT_EQ(app::TwipsPerPixel(96), 15);
    EXPECT_EQ(app::TwipsPerPixel(120), 12);
    EXPECT_EQ(app::TwipsPerPixel(0), 15);
    EXPECT_FALSE(app::RefusesLargeFonts(15, 15));
    EXPECT_TRUE(app::RefusesLargeFonts(12, 12));
    EXPECT_TRUE(app::RefusesLargeFonts(15, 12));
    EXPECT_EQ(app::StartWindowHeight(settings::WindowsKind::Win95, 8), 136);
    EXPECT_EQ(app::StartWindowHeight(settings::WindowsKind::Win31, 8), 150);
}

TEST(StartupRules, QuickTimeMessagesByResult) {
    using media::MovieEngineStatus;
    const auto absent =
        app::QuickTimeInitializationMessages({MovieEngineStatus::SystemNotFound, 0});
    ASSERT_EQ(absent.size(), 2u);
    EXPECT_EQ(absent[0].title, "QuickTime for Windows Initialization");
    EXPECT_EQ(absent[0].text,
              "QuickTime for Windows not loaded.\nInitialization failed, system not found.");
    EXPECT_EQ(absent[1].text, "QuickTime for Windows not loaded\nor wrong version present.");
    EXPECT_EQ(app::QuickTimeInitializationMessages({MovieEngineStatus::CorruptLibrary, 0})[0].text,
              "QuickTime for Windows not loaded.\nCorrupt DLL found at initialization.");
    EXPECT_EQ(app::QuickTimeInitializationMessages({MovieEngineStatus::NoMovieSupport, 0})[0].text,
              "QuickTime for Windows not loaded.\n");
    EXPECT_TRUE(app::QuickTimeInitializationMessages({MovieEngineStatus::Ok, 131072}).empty());
    EXPECT_EQ(app::QuickTimeInitializationMessages({MovieEngineStatus::Ok, 999}).size(), 1u);
}
