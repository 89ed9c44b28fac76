#include "play/windows/FullScreenPair.h"

#include "play/windows/PlayerWindows.h"

#include <QCoreApplication>

namespace kv::play {

FullScreenPair::FullScreenPair(frmFS& fs, frmCover& cover, const Playback& playback,
                               const ViewerHooks& hooks)
    : fs_(fs), cover_(cover), playback_(playback), hooks_(hooks) {
    for (ViewerWindow* window :
         {static_cast<ViewerWindow*>(&fs_), static_cast<ViewerWindow*>(&cover_)}) {
        connect(window, &ViewerWindow::FullScreenTabRequested, this, &FullScreenPair::Tab);
        connect(window, &ViewerWindow::MousePressed, this, &FullScreenPair::Mouse);
    }
    connect(&fs_, &ViewerWindow::CloseRequested, this, &FullScreenPair::FullScreenClosed);
    connect(&cover_, &ViewerWindow::CloseRequested, this, &FullScreenPair::CoverClosed);
    // Space on the backdrop is the show's; otherwise it does nothing there.
    connect(&cover_, &ViewerWindow::PlayPauseRequested, this, [this] {
        if (playback_.AutoPLAYActive && hooks_.showCommand) {
            hooks_.showCommand(0);
        }
    });
}

void FullScreenPair::Tab(int shiftState) {
    if (shiftState == 2) {
        if (!cover_.isVisible() || setAside_) {
            return;
        }
        // Disabled, the pair takes no key or click while the main window stands in front.
        cover_.setEnabled(false);
        fs_.setEnabled(false);
        setAside_ = true;
        // A box must not open on a disabled backdrop behind the main window.
        if (hooks_.messageOwner) {
            hooks_.messageOwner(nullptr);
        }
        TellSetAside(true);
        if (hooks_.showMainWindow) {
            hooks_.showMainWindow();
        }
        QCoreApplication::processEvents();
        return;
    }
    if (shiftState == 4) {
        return;
    }
    if (hooks_.toggleShowControl) {
        hooks_.toggleShowControl();
    }
}

void FullScreenPair::Mouse(int button) {
    if (button == 2) {
        if (hooks_.toggleShowControl) {
            hooks_.toggleShowControl();
        }
        return;
    }
    if (button == 1) {
        cover_.RefreshCover();
        if (fs_.isVisible()) {
            fs_.raise();
        }
    }
}

bool FullScreenPair::BringBack() {
    if (!setAside_) {
        return false;
    }
    if (!cover_.isVisible()) {
        Reset();
        return false;
    }
    cover_.setEnabled(true);
    fs_.setEnabled(true);
    setAside_ = false;
    if (hooks_.messageOwner) {
        hooks_.messageOwner(&cover_);
    }
    TellSetAside(false);
    // The main window stays open behind the view: the view may end by itself (a show moving
    // on), and the program must not be left without a window then.
    cover_.RefreshCover();
    cover_.activateWindow();
    QCoreApplication::processEvents();
    if (fs_.isVisible()) {
        fs_.raise();
        fs_.activateWindow();
    }
    return true;
}

void FullScreenPair::Reset() {
    cover_.setEnabled(true);
    fs_.setEnabled(true);
    if (setAside_) {
        setAside_ = false;
        TellSetAside(false);
    }
}

QWidget* FullScreenPair::MessageOwner() {
    return setAside_ ? nullptr : &cover_;
}

void FullScreenPair::TellSetAside(bool setAside) {
    if (hooks_.fullScreenSetAside) {
        hooks_.fullScreenSetAside(setAside);
    }
}

bool FullScreenPair::ExitShow() {
    if (playback_.AutoPLAYActive && hooks_.exitShow) {
        hooks_.exitShow();
    }
    return playback_.AutoPLAYActive;
}

void FullScreenPair::FullScreenClosed() {
    ExitShow();
    if (hooks_.closeMedia) {
        hooks_.closeMedia();
    }
    if (hooks_.afterUserClose) {
        hooks_.afterUserClose();
    }
}

void FullScreenPair::CoverClosed() {
    if (ExitShow()) {
        // A show that goes on keeps its element and the selection it runs over.
        if (hooks_.showMainWindow) {
            hooks_.showMainWindow();
        }
        return;
    }
    if (hooks_.closeMedia) {
        hooks_.closeMedia();
    }
    if (hooks_.afterUserClose) {
        hooks_.afterUserClose();
    }
}

} // namespace kv::play
