#include "app/Startup.h"

#include "app/AutoPlayWiring.h"
#include "app/BatchListWiring.h"
#include "app/BatchRunWiring.h"
#include "app/ImagingWiring.h"
#include "app/InfoRoutineSet.h"
#include "app/RemoteWiring.h"
#include "app/StartWindow.h"
#include "app/StartupAfterFirstPaint.h"
#include "app/StartupAhead.h"
#include "app/StartupRules.h"
#include "app/ViewerWiring.h"
#include "batch/list/BatchList.h"
#include "common/PathBytes.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/WindowEffect.h"
#include "platform/fs/Volumes.h"
#include "platform/image/ImageMan.h"
#include "platform/media/EngineLibraries.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/MovieEngineCheck.h"
#include "play/MainPlayer.h"
#include "play/windows/PictureClip.h"
#include "shell/FM1.h"
#include "shell/buttons/MainToolbar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace kv::app {

namespace {

// How long a start waits for its window to be painted before it goes on regardless: a window
// manager maps a window in a few milliseconds.
constexpr int kFirstPaintWaitMs = 250;

} // namespace

Program::Program(Session& session) : session_(session) {}

Program::~Program() {
    autoPlay_.reset();
    remote_.reset();
    imaging_.reset();
    batchRun_.reset();
    // The player closes its element into the separate windows before they go.
    player_.reset();
    viewers_.reset();
    session_.services.prompter->SetMainWindow(nullptr);
}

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
        services.instance->ActivateOther(session_.options.commandLineFiles);
        return Outcome::DuplicateInstance;
    }
    // Only this instance writes the settings, so a temporary file left now is a killed save's.
    session_.settings.RemoveStaleTemporaryFiles();
    if (session_.options.connectSessionBusAhead) {
        sessionBus_ = ConnectSessionBusAhead();
    }
    // A later start may ask while this one still starts: its files wait for the start's end.
    services.instance->onActivate = [this] {
        if (!mainWindow_) {
            return;
        }
        if (mainWindow_->isMinimized()) {
            mainWindow_->showNormal();
        }
        mainWindow_->raise();
        mainWindow_->activateWindow();
    };
    // A later start's files are selected here, as if this copy had been started with them.
    services.instance->onFilesForwarded = [this](const QList<QByteArray>& files) {
        session_.options.commandLineFiles = files;
        if (mainWindow_ && !session_.app.Loading) {
            mainWindow_->SelectCommandLineFiles(files);
        }
    };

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
    // The toolbar's pictures are drawn, and the image plugins loaded, while the start window goes
    // up.
    shell::MainToolbar::DrawPicturesAhead(session_.options.shareDir + "/pictures");
    imagePlugins_ = LoadImagePluginsAhead();
    const int frameAllowance = services.screen->CaptionHeight() / 2;
    StartWindow startWindow(app.AppTitle, StartWindowHeight(app.WindowsKind, frameAllowance));
    startWindow.show();
    QApplication::processEvents();

    mainWindow_ = std::make_unique<shell::FM1>(session_);
    services.prompter->SetMainWindow(mainWindow_.get());
    mainWindow_->onUnload = [this] { ShutdownProgram(); };
    if (const int loadError = mainWindow_->Form_Load(); loadError != 0) {
        startWindow.close();
        services.prompter->MessageBox(LoadProblemMessage(loadError), platform::kCritical,
                                      app.AppTitle);
        mainWindow_->onUnload = nullptr;
        mainWindow_.reset();
        imagePlugins_.wait();
        return Outcome::LoadProblem;
    }

    mainWindow_->setWindowTitle(app.AppTitle);
    platform::ShowWithEffect(mainWindow_.get(), 30, false, session_.EffectsOn());
    // The window reaches the screen first; the player's controls, hidden until they are made,
    // follow at once.
    ProcessEventsUntilFirstPaint(QStringLiteral("FM1"), kFirstPaintWaitMs);
    // Closed once the main window stands in its place, so the screen never shows neither.
    startWindow.close();
    mainWindow_->ShowThemeIcons();
    MakePlayer();
    QApplication::processEvents();

    const QString settingsError = session_.settings.SettingsReadError();
    if (!settingsError.isEmpty()) {
        services.prompter->MessageBox(
            SettingsUnreadableMessage(session_.settings.SettingsPath(), settingsError),
            platform::kExclamation, app.AppTitle);
        toldSettingsUnreadable_ = true;
    }

    LoadSettings();

    if (!session_.options.commandLineFiles.isEmpty()) {
        mainWindow_->SelectCommandLineFiles(session_.options.commandLineFiles);
    }
    app.Loading = false;
    imagePlugins_.wait();
    if (mainWindow_->CloseAskedDuringStart()) {
        // From the event loop, which the program's end leaves.
        QTimer::singleShot(0, mainWindow_.get(), [this] { mainWindow_->close(); });
    }
    return Outcome::Running;
}

void Program::MakePlayer() {
    if (!pictures_) {
        pictures_ = LoadPictureStrips(session_.options.shareDir);
    }
    play::PlayerSetup setup;
    setup.pictures = PreviewPictures(*pictures_);
    setup.headlessMedia = session_.options.headlessMedia;
    setup.movieEngineAvailable = [this] { return MovieEngineAvailable(); };
    player_ = std::make_unique<play::MainPlayer>(*mainWindow_, session_.playback, session_.settings,
                                                 *session_.services.prompter, std::move(setup));
    viewers_ = std::make_unique<ViewerWiring>(session_, *mainWindow_, *pictures_);
    player_->SetViewerWindows(&viewers_->Windows());
    remote_ = std::make_unique<RemoteWiring>(session_, *mainWindow_, *player_, viewers_->Windows());
    imaging_ = std::make_unique<ImagingWiring>(session_, *mainWindow_, player_->ImageMan1,
                                               viewers_->ImageWindow());
    mainWindow_->SetPlayer(player_.get());
    batchRun_ = std::make_unique<BatchRunWiring>(session_, *mainWindow_, *player_);
    batch::BatchList& batchList = WireBatchList(session_, *mainWindow_, player_.get());
    batchList.hooks.process = [this, &batchList] {
        batchRun_->Process(batchList.Entries(), session_.currentBatchName);
    };
    batchList.hooks.undoLastRename = [this] { batchRun_->UndoLastRename(); };
    autoPlay_ =
        std::make_unique<AutoPlayWiring>(session_, *mainWindow_, *player_, *viewers_, *pictures_);
    mainWindow_->infoRoutines = PanelInfoRoutines(
        mainWindow_->InfoPanel1, InfoDevices{session_.options.headlessMedia},
        [this](int streams) { player_->AudioStreams().SetAudioStreamItems(streams); },
        [this] { return player_->Current(); });
    imaging_->SetSaveAs([this] {
        if (const image::ImageMan* shown = imaging_->ShownImage()) {
            batchRun_->SaveImageAs(*shown, session_.playback.CurrentPath);
        }
    });
}

void Program::LoadSettings() {
    const media::EngineDeviceProbe devices(session_.options.headlessMedia);
    session_.settings.LoadSettings(session_.app.WindowsKind, devices);
    mainWindow_->ApplyLoadedSettings();
    InitializeQuickTime();
    session_.currentBatchName = QStringLiteral("DEFAULT.KVB");
}

void Program::InitializeQuickTime() {
    // Starting the engine loads its two hundred libraries: at start it is only looked for.
    if (media::MovieEngineInstalled()) {
        session_.app.QuickTimeVersion = kMovieEngineNotStarted;
        return;
    }
    media::MovieEngineStatus status;
    status.result = media::MovieEngineStatus::SystemNotFound;
    session_.app.QuickTimeVersion = status.version;
    for (const Message& message : QuickTimeInitializationMessages(status)) {
        session_.services.prompter->MessageBox(message.text, message.style, message.title);
    }
}

bool Program::MovieEngineAvailable() {
    if (session_.app.QuickTimeVersion == kMovieEngineNotStarted) {
        const media::MovieEngineStatus status = media::InitializeMovieEngine();
        session_.app.QuickTimeVersion = status.version;
        for (const Message& message : QuickTimeInitializationMessages(status)) {
            session_.services.prompter->MessageBox(message.text, message.style, message.title);
        }
    }
    return session_.app.QuickTimeVersion > 0;
}

void Program::ShutdownProgram() {
    // The media close first, without waiting on an engine.
    mainWindow_->CloseMedia();
    QApplication::processEvents();
    const QString windowsDir = session_.app.WindowsDir;
    const QByteArray currentPath = common::WithoutSlash(session_.currentDir);
    // The settings file holds text: the folder is stored as its name reads.
    const QString current = QFile::decodeName(currentPath);
    const bool fixed = !fs::VolumeOf(currentPath.toStdString()).removable;
    settings::WindowPlacement placement;
    placement.normal = !mainWindow_->isMinimized() && !mainWindow_->isMaximized();
    placement.topPixels = mainWindow_->frameGeometry().top();
    placement.leftPixels = mainWindow_->frameGeometry().left();
    const settings::SaveReport saved = session_.settings.SaveSettings(
        settings::LastDirectoryToStore(current, fixed, windowsDir), placement);
    settingsSaved_ = saved.Complete();
    for (const QString& line : SettingsSaveErrorLines(saved)) {
        std::fprintf(stderr, "kestrelvista95: %s\n", qUtf8Printable(line));
    }
    // An unreadable file was announced at start; saying it again at exit tells nothing new.
    if (!settingsSaved_ && !(saved.unreadable && toldSettingsUnreadable_)) {
        session_.services.prompter->MessageBox(SettingsSaveMessage(saved), platform::kExclamation,
                                               session_.app.AppTitle);
    }
    QApplication::processEvents();
    QCoreApplication::quit();
}

} // namespace kv::app
