#pragma once

#include "app/Session.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/desktop/launch/DesktopProgramStarter.h"
#include "settings/Store.h"
#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace kv::test {

inline QByteArray B(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// A session on a temporary home with scripted services, for the launcher: no main window.
class LauncherSession : public ::testing::Test {
protected:
    void SetUp() override {
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.effects = false;
        options.headlessMedia = true;
        platform::Services services;
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->currentDir = B(home.path()) + "/";
    }

    // Programs really start, with the real failures.
    void UseRealStarter() {
        session->services.starter = std::make_unique<platform::DesktopProgramStarter>();
        handles.starter = nullptr;
    }

    // The type of media-type row `row` runs `program`: its digit 1 and its "Prog" key in the
    // settings file, as the Preferences save them.
    void ChooseProgram(int row, const QByteArray& program) {
        SetDigit(row, '1');
        const int position = session->mediaTypes.LauncherPosition(row);
        ASSERT_TRUE(session->settings.WriteIniText(
            "LAUNCHER", QStringLiteral("Prog%1").arg(position),
            QStringLiteral("Own") + settings::kProgramSeparator + QString::fromUtf8(program)));
    }

    // The row's digit in [LAUNCHER] Init, the string lengthened with zeros as needed.
    void SetDigit(int row, char digit) {
        const int position = session->mediaTypes.LauncherPosition(row);
        QString digits = session->settings.ReadIniText("LAUNCHER", "Init", QString(24, '0'));
        while (digits.size() < position) {
            digits += '0';
        }
        digits[position - 1] = QChar(digit);
        ASSERT_TRUE(session->settings.WriteIniText("LAUNCHER", "Init", digits));
    }

    std::filesystem::path Executable(const std::string& name, const std::string& text) {
        const auto path = home.Write(name, text);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    TestDir home;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
};

} // namespace kv::test
