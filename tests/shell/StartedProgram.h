#pragma once

#include "app/Session.h"
#include "app/Startup.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/FM1.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kv::test {

inline QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Starts the program over `options` with scripted services (kept in `handles`); the Windows
// directory is the home's "windows" folder.
inline shell::FM1& StartScripted(const app::StartOptions& options,
                                 const std::filesystem::path& home,
                                 platform::ScriptedServices& handles,
                                 std::unique_ptr<app::Session>& session,
                                 std::unique_ptr<app::Program>& program) {
    platform::Services services;
    handles = platform::MakeScriptedServices(services);
    session = std::make_unique<app::Session>(options, std::move(services));
    session->app.WindowsDir = Q(home / "windows");
    program = std::make_unique<app::Program>(*session);
    EXPECT_EQ(program->StartProgram(), app::Program::Outcome::Running);
    return *program->MainWindow();
}

// A program started on a temporary home with scripted services: a "windows" folder and a
// "tree" folder holding a.bmp, the start directory of a VI95.INI that has `mainLines` added
// to its [MAIN] section.
class StartedProgram : public ::testing::Test {
protected:
    shell::FM1& Start(const std::string& mainLines = {}) {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        home.Write("tree/a.bmp", "1");
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n" + mainLines);
        app::StartOptions options;
        options.programHome = Q(home.path());
        options.effects = false;
        options.headlessMedia = true;
        return StartScripted(options, home.path(), handles, session, program);
    }

    void TearDown() override {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    TestDir home;
    std::filesystem::path tree;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
};

} // namespace kv::test
