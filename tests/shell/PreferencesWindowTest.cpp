/*
 * Starts the program on a temporary home folder with scripted services and a given VI95.INI, then
 * changes the session's settings and checks what the open main window shows. The session holds the
 * settings, the program is built on that session, and the window comes from the program, so the
 * three have to be made in that order. A separate test needs no window and walks the media type
 * table against the launcher's range of positions.
 */
#include "app/Session.h"
#include "app/Startup.h"
#include "platform/desktop/ScriptedServices.h"
#include "settings/LauncherDigits.h"
#include "shell/FM1.h"
#include "shell/MediaTypes.h"
#include "shell/prefs/Preferences.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

class PreferencesWindow : public ::testing::Test {
protected:
    shell::FM1& Start(const std::string& vi95) {
        home.MakeDir("windows");
        home.Write("VI95.INI", vi95);
        app::StartOptions options;
        options.programHome = Q(home.path());
        options.effects = false;
        options.headlessMedia = true;
        platform::Services services;
        // Filled before `services` is moved into the session, so that the test keeps handles to
        // what the session then owns.
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->app.WindowsDir = Q(home.path() / "windows");
        program = std::make_unique<app::Program>(*session);
        EXPECT_EQ(program->StartProgram(), app::Program::Outcome::Running);
        return *program->MainWindow();
    }

    // Closes the window while the program and its session still exist; a test that did not get as
    // far as making the program skips this.
    void TearDown() override {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    // Members are destroyed from the bottom up: the program goes before the session it refers to,
    // and the folder on disk goes last.
    kv::test::TestDir home;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

TEST_F(PreferencesWindow, TheWindowTakesTipsMouseAndProgramsAfterOkOrReset) {
    // Tips off and a double click that launches, as read at start.
    shell::FM1& window =
        Start("[MAIN]\nInit=111011000000000401010101000000000000000000\nDoubleClick=0\n");
    EXPECT_FALSE(window.Timer4.isActive());
    EXPECT_EQ(window.MouseOption(), 0);

    // What OK leaves in the settings.
    session->settings.init.hoverTips = 1;
    session->settings.DoubleClick = 1;
    shell::ApplyPreferencesToWindow(*session, window);
    EXPECT_TRUE(window.Timer4.isActive());
    EXPECT_EQ(window.MouseOption(), 1);

    // The values expected after the reset are those the INI gave at start, tips off and double
    // click 0, not the 1s set above.
    shell::ResetPreferences(*session);
    shell::ApplyPreferencesToWindow(*session, window);
    EXPECT_FALSE(window.Timer4.isActive());
    EXPECT_EQ(window.MouseOption(), 0);
}

TEST(LauncherPositions, EveryMediaTypeHasAPlaceInTheLauncherSettings) {
    const shell::MediaTypeTable table;
    for (int row = 1; row < table.MediaTypeCount(); ++row) {
        const int position = table.LauncherPosition(row);
        EXPECT_GE(position, 1) << row;
        EXPECT_LE(position, settings::kLauncherPositions) << row;
        EXPECT_NE(position, settings::kUnreadLauncherPosition) << row;
    }
}

} // namespace
