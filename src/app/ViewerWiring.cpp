#include "app/ViewerWiring.h"

#include "app/Session.h"
#include "platform/desktop/MessageStyle.h"
#include "play/windows/PictureClip.h"
#include "play/windows/PlayerWindows.h"
#include "shell/FM1.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSlider>
#include <algorithm>
#include <cstdio>

namespace kv::app {

std::unique_ptr<play::PictureStrips> LoadPictureStrips(const QString& shareDir) {
    auto strips = std::make_unique<play::PictureStrips>();
    const QString folder = shareDir + QStringLiteral("/pictures");
    // Most of them are for windows a start does not show.
    if (!strips->LoadOnFirstUse(folder)) {
        std::fprintf(stderr, "kestrelvista95: the button pictures in %s did not load\n",
                     qUtf8Printable(folder));
    }
    return strips;
}

play::PlayerPictures PreviewPictures(const play::PictureStrips& pictures) {
    play::PlayerPictures preview;
    preview.sound = [&pictures](int cell) { return pictures.PicClip2.Cell(cell); };
    preview.transport = [&pictures](int cell) { return pictures.RC_CC.Cell(cell); };
    return preview;
}

ViewerWiring::ViewerWiring(Session& session, shell::FM1& window,
                           const play::PictureStrips& pictures)
    : session_(session), window_(window) {
    play::ViewerSetup setup;
    setup.headlessMedia = session_.options.headlessMedia;
    setup.context = [this] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        play::ViewerContext context;
        context.screen.windowsKind = session_.app.WindowsKind;
        context.screen.screen = screen ? screen->geometry().size() : QSize(640, 480);
        context.screen.captionHeight = session_.services.screen->CaptionHeight();
        context.effects = session_.EffectsOn();
        return context;
    };
    setup.fullScreen = [this] {
        const settings::InitOptions& init = session_.settings.init;
        play::FullScreenSettings settings;
        settings.videoFullScreenSize = init.fullScreenVideoSize;
        settings.imageFullScreenSize = init.fullScreenStillSize;
        settings.coverPicture = QFile::encodeName(session_.settings.FullScreenBitmap);
        settings.coverMode = init.fullScreenBackground;
        settings.effects = session_.EffectsOn();
        return settings;
    };

    play::ViewerHooks hooks;
    auto showMain = [this] {
        if (window_.isMinimized()) {
            window_.showNormal();
        }
        window_.show();
        window_.raise();
        window_.activateWindow();
    };
    hooks.closeMedia = [this] {
        window_.CloseMedia();
        // Nothing is shown now: choosing the same file again opens it again.
        session_.selection.LastShownFile.clear();
    };
    hooks.afterUserClose = [this, showMain] {
        showMain();
        window_.ClearFileInfo();
        // Nothing is open to play: no sample, loop or animation controls stay behind (the
        // animation's stand over the preview).
        window_.InfoPanel1.StillMediaSettings();
        window_.ClearListSelection(session_.selection.ActiveList);
        // The status line reads as nothing selected, not the selection that went.
        window_.ShowDirectoryTotals();
        // As at the end of a show: the caption names the folder again, not the file that went.
        window_.UpdateMainCaption();
    };
    hooks.showMainWindow = showMain;
    hooks.infoShowsFile = [this] { return window_.InfoPanel1.InfoShown; };
    hooks.showInfo = [this] { window_.ShowFileInfo(true); };
    hooks.beep = [this] { session_.services.sounds->Beep(); };
    hooks.information = [this](const QString& text, const QString& title) {
        if (session_.settings.windowsIni.soundsOn) {
            window_.PlaySound(platform::kInformation);
        }
        session_.services.prompter->MessageBox(text, platform::kInformation, title);
    };
    hooks.warning = [this](const QString& text, const QString& title) {
        if (session_.settings.windowsIni.soundsOn) {
            window_.PlaySound(platform::kExclamation);
        }
        session_.services.prompter->MessageBox(text, platform::kExclamation, title);
    };
    hooks.messageOwner = [this](QWidget* owner) {
        session_.services.prompter->SetMainWindow(owner ? owner : &window_);
    };
    hooks.fullScreenSetAside = [this, before = false](bool setAside) mutable {
        // "View Full Screen" brings the set-aside view back, whatever the toolbar mode says.
        if (QAction* view = window_.CommandAction[shell::kViewFullScreen]) {
            if (setAside) {
                before = view->isEnabled();
            }
            view->setEnabled(setAside || before);
        }
    };
    hooks.forwardKeys = [this](int key, Qt::KeyboardModifiers modifiers, QWidget*) {
        ForwardKey(key, modifiers);
    };
    hooks.launch = [this] {
        if (window_.CmdLaunch.isEnabled()) {
            window_.LaunchCurrentFile();
        }
    };
    windows_ = std::make_unique<play::PlayerWindows>(session_.playback, session_.settings.init,
                                                     pictures, std::move(setup), std::move(hooks));
    ConnectAnimationSliders();
}

ViewerWiring::~ViewerWiring() = default;

void ViewerWiring::ConnectAnimationSliders() {
    // The user's moves of the speed and loop sliders go to the open animation; the information
    // panel setting them from the control does not come back here.
    QSlider* speed = window_.InfoPanel1.SldSpeed;
    QSlider* loops = window_.InfoPanel1.SldLoops;
    QObject::connect(speed, &QAbstractSlider::actionTriggered, speed, [this, speed](int) {
        if (media::VBAnimation* animation = windows_->CurrentAnimation()) {
            animation->SetCurrentSpeed(10000.0 / std::max(speed->sliderPosition(), 1));
        }
    });
    QObject::connect(loops, &QAbstractSlider::actionTriggered, loops, [this, loops](int) {
        if (media::VBAnimation* animation = windows_->CurrentAnimation()) {
            animation->SetLoopCount(loops->sliderPosition());
        }
    });
}

play::ViewerWindows& ViewerWiring::Windows() {
    return *windows_;
}

play::frmIM& ViewerWiring::ImageWindow() {
    return windows_->ImageWindow();
}

void ViewerWiring::ForwardKey(int key, Qt::KeyboardModifiers modifiers) {
    window_.ForwardViewerKeys(key, modifiers);
}

} // namespace kv::app
