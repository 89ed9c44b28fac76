#pragma once

// A started program whose command routes are recorders, for the tests of the main window's
// commands.
#include "app/Session.h"
#include "app/Startup.h"
#include "fixtures/ImageFixtures.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/FM1.h"
#include "support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace kv::test {

class CommandsProgram : public ::testing::Test {
protected:
    // `mainLines` go into [MAIN] of VI95.INI; the start directory holds a.bmp, b.bmp, c.bmp
    // and notes.txt.
    shell::FM1& Start(const std::string& mainLines = {}) {
        home.MakeDir("windows");
        tree = home.MakeDir("tree");
        const auto bmp = fixtures::BmpFile(16, 8, 24);
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            home.Write(std::string("tree/") + name, bmp);
        }
        home.Write("tree/notes.txt", "text");
        home.Write("VI95.INI", "[MAIN]\nlp=" + tree.string() + "\n" + mainLines);
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.effects = false;
        options.headlessMedia = true;
        platform::Services services;
        handles = platform::MakeScriptedServices(services);
        if (!withHelp) {
            services.help.reset();
            handles.help = nullptr;
        }
        session = std::make_unique<app::Session>(options, std::move(services));
        session->app.WindowsDir = QString::fromStdString((home.path() / "windows").string());
        program = std::make_unique<app::Program>(*session);
        EXPECT_EQ(program->StartProgram(), app::Program::Outcome::Running);
        return *program->MainWindow();
    }

    // Every command gets a route that counts its runs.
    void RouteEveryCommand(shell::FM1& window) {
        for (int code = 0; code < shell::kCommandCount; ++code) {
            window.SetCommandRoute(code, [this, code] { ++runs[code]; });
        }
    }

    void TearDown() override {
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    QByteArray PathOf(const char* name) const {
        return QByteArray::fromStdString((tree / name).string());
    }

    int RowOf(shell::FM1& window, const char* name) const {
        for (int row = 0; row < window.FileModel().rowCount(); ++row) {
            if (window.FileModel().index(row).data().toString() == QLatin1String(name)) {
                return row;
            }
        }
        return -1;
    }

    void ClickRow(shell::FM1& window, int row, Qt::MouseButton button = Qt::LeftButton) {
        const QRect where = window.File1.visualRect(window.FileModel().index(row));
        QTest::mouseClick(window.File1.viewport(), button, {}, where.center());
        QApplication::processEvents();
    }

    // The first click selects; the second press comes as the double click.
    void DoubleClickRow(shell::FM1& window, int row) {
        ClickRow(window, row);
        const QRect where = window.File1.visualRect(window.FileModel().index(row));
        QTest::mouseDClick(window.File1.viewport(), Qt::LeftButton, {}, where.center());
        QApplication::processEvents();
    }

    // A menu item by its object name, or by the name a command's item was built under.
    static QAction* Item(shell::FM1& window, const QString& name) {
        return window.menus.Item(name);
    }

    TestDir home;
    std::filesystem::path tree;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
    std::map<int, int> runs;
    bool withHelp = true; // false: the session has no help engine
};

} // namespace kv::test
