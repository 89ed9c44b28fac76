#include "app/Startup.h"

#include "app/InfoRoutineSet.h"
#include "app/StartWindow.h"
#include "app/StartupRules.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/WindowEffect.h"
#include "platform/fs/Volumes.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MovieEngineCheck.h"
#include "play/InformationPlayer.h"
#include "shell/FM1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace kv::app {

Program::Program(Session& session) : session_(session) {}

Program::~Program() = default;

Program::Outcome Program::StartProgram() {
    ProcessValues& app = session_.app;
    auto& services = session_.services;
    app.AppTitle = QStringLiteral("Kestrelvista 95");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restoreCursor;

    // A second copy brings the first forward and ends without a word.
    if (!services.instance->Acquire()) {
        services.instance->ActivateOther(session_.options.commandLineFile);
        return Outcome::DuplicateInstance;
    }

    const int twipsX = TwipsPerPixel(services.screen->LogicalDpiX());
    const int twipsY = TwipsPerPixel(services.screen->LogicalDpiY());
    if (RefusesLargeFonts(twipsX, twipsY)) {
        services.sounds->Beep();
        services.prompter->MessageBox(LargeFontsMessage(), platform::kExclamation, app.AppTitle);
        return Outcome::LargeFonts;
    }
    app.TwipsPerPixelX = twipsX;
    app.TwipsPerPixelY = twipsY;
    app.ScaleX = twipsX / 15.0;
    app.ScaleY = twipsY / 15.0;

    if (app.WindowsDir.isEmpty()) {
        app.WindowsDir = QDir::homePath();
    }
    app.WindowsKind = session_.options.windowsKind.value_or(settings::WindowsKindFromVersion(
        settings::kPlatformVersionWord, app.WindowsDir,
        [](const QString& path) { return QFileInfo::exists(path); }));

    app.Loading = true;
    const int frameAllowance = services.screen->CaptionHeight() / 2;
    StartWindow startWindow(app.AppTitle, StartWindowHeight(app.WindowsKind, frameAllowance));
    startWindow.show();
    QApplication::processEvents();

    mainWindow_ = std::make_unique<shell::FM1>(session_);
    mainWindow_->onUnload = [this] { ShutdownProgram(); };
    mainWindow_->infoRoutines =
        PanelInfoRoutines(mainWindow_->InfoPanel1, InfoDevices{session_.options.headlessMedia},
                          [this](int streams) { mainWindow_->SetAudioStreamItems(streams); });
    mainWindow_->playerForFile = [this](const QString& file) {
        return play::PlayerForInformation(file, session_.settings.init,
                                          session_.app.QuickTimeVersion != 0);
    };
    mainWindow_->Form_Load();
    startWindow.close();

    mainWindow_->setWindowTitle(app.AppTitle);
    platform::ShowWithEffect(mainWindow_.get(), 30, false, session_.EffectsOn());
    QApplication::processEvents();

    services.instance->onActivate = [this] {
        if (mainWindow_->isMinimized()) {
            mainWindow_->showNormal();
        }
        mainWindow_->raise();
        mainWindow_->activateWindow();
    };
    // A later start's file is selected here, as if this copy had been started with it.
    services.instance->onFileForwarded = [this](const QByteArray& file) {
        session_.options.commandLineFile = file;
        mainWindow_->SelectSingleFile(true, QString());
    };

    LoadSettings();

    if (!session_.options.commandLineFile.isEmpty()) {
        mainWindow_->SelectSingleFile(true, QString());
    }
    app.Loading = false;
    return Outcome::Running;
}

void Program::LoadSettings() {
    media::EngineDeviceProbe devices;
    session_.settings.LoadSettings(session_.app.WindowsKind, devices);
    mainWindow_->ApplyLoadedSettings();
    InitializeQuickTime();
    session_.currentBatchName = QStringLiteral("DEFAULT.KVB");
}

void Program::InitializeQuickTime() {
    const media::MovieEngineStatus status = media::InitializeMovieEngine();
    session_.app.QuickTimeVersion = status.version;
    for (const Message& message : QuickTimeInitializationMessages(status)) {
        session_.services.prompter->MessageBox(message.text, message.style, message.title);
    }
}

void Program::ShutdownProgram() {
    QApplication::processEvents();
    const QString windowsDir = session_.app.WindowsDir;
    QString current = session_.currentDir;
    if (current.size() > 1 && current.endsWith('/')) {
        current.chop(1);
    }
    const bool fixed = !fs::VolumeOf(current.toStdString()).removable;
    settings::WindowPlacement placement;
    placement.normal = !mainWindow_->isMinimized() && !mainWindow_->isMaximized();
    placement.topPixels = mainWindow_->frameGeometry().top();
    placement.leftPixels = mainWindow_->frameGeometry().left();
    settingsSaved_ = session_.settings.SaveSettings(
        settings::LastDirectoryToStore(current, fixed, windowsDir), placement);
    QApplication::processEvents();
    QCoreApplication::quit();
}

} // namespace kv::app
