/*
 * Connects one AutoPLAY show to the main window. The constructor builds the panel and the control
 * window, gathers session objects and callbacks into the show's context, creates the show and then
 * hangs callbacks on the main window and, where there are any, on the viewer windows. An event
 * filter does the rest: a resized client area moves the panel, and closing the main window ends
 * the show. The session, the window and the player are held by reference and must outlive this
 * object.
 */
#include "app/AutoPlayWiring.h"

#include "app/Session.h"
#include "app/ViewerWiring.h"
#include "platform/desktop/help/HelpContexts.h"
#include "play/autoplay/AutoPLAY.h"
#include "play/windows/PictureClip.h"
#include "play/windows/PlayerWindows.h"
#include "shell/FM1.h"
#include "shell/MainWindowGeometry.h"
#include "shell/buttons/MainToolbar.h"

#include <QEvent>

namespace kv::app {

AutoPlayWiring::AutoPlayWiring(Session& session, shell::FM1& window, play::MainPlayer& player,
                               ViewerWiring& viewers, const play::PictureStrips& pictures)
    : window_(window) {
    // The main window holds the player by now.
    // The panel stands in the client area, beside the index label.
    auto* panel = new play::AutoPLAYPan(pictures.RC_CC, window.centralWidget());
    // A QPointer turns null by itself once the widget is deleted, which is what PlacePanel tests.
    panel_ = panel;
    // The size has to be set before PlacePanel, which works out the position from the panel's
    // current size.
    panel->resize(panel->sizeHint());
    PlacePanel();
    panel->show();
    window.centralWidget()->installEventFilter(this);
    if (window.Toolbar) {
        // The loop index is both the button's place in the strip and its tip number, so the order
        // of the buttons and of the AutoPlay tips must stay the same.
        for (int i = 0; i < play::TransportStrip::kButtons; ++i) {
            QWidget& button = *panel->CmdCntrl->CmdCntrl[static_cast<std::size_t>(i)];
            window.Toolbar->Tips->Watch(button, shell::TipGroup::AutoPlay, i);
            button.setAccessibleName(shell::ShowToolTip(shell::TipGroup::AutoPlay, i));
        }
    }
    control_ = new play::frmAPC(pictures.RC_CC, &window);
    control_->forwardKeys = [&window](int key, Qt::KeyboardModifiers modifiers) {
        window.ForwardViewerKeys(key, modifiers);
    };

    // The cast gives null for any other kind of viewer windows; the show then runs without a cover
    // and without the viewer hooks set further down.
    auto* windows = dynamic_cast<play::PlayerWindows*>(&viewers.Windows());
    play::ShowPlayers players;
    SetPreviewShowPlayers(players, player);
    players.windows = windows;
    players.init = &session.settings.init;
    players.timer3 = &window.Timer3;
    play::ShowContext context{window,
                              session.playback,
                              session.selection,
                              session.currentDir,
                              session.settings.init,
                              *session.services.prompter,
                              *window.Player(),
                              players,
                              session.app.AppTitle,
                              [&session] { return session.settings.windowsIni.soundsOn; },
                              nullptr,
                              nullptr};
    if (windows) {
        context.cover = [windows]() -> QWidget* {
            return windows->Cover().isVisible() ? &windows->Cover() : nullptr;
        };
    }
    context.help = [&session] {
        if (session.services.help) {
            session.services.help->ShowTopic(platform::help::kAutoPlay);
        }
    };
    // The show gets the panel and the control window by reference, so both have to exist by now.
    // The context is moved and must not be used after this line.
    show_ = std::make_unique<play::AutoPLAY>(std::move(context), *panel, *control_);

    play::AutoPLAY& show = *show_;
    window.autoPlayCommand = [&show](int action) { show.AutoPLAYCommand(action); };
    window.showTakesSelection = [&show](int list) { return show.TakeSelectionChange(list); };
    window.beforeLaunch = [&show] { show.LaunchingCurrentFile(); };
    if (windows) {
        play::ViewerHooks& hooks = windows->Hooks();
        hooks.showCommand = [&show](int action) { show.AutoPLAYCommand(action); };
        hooks.toggleShowControl = [&show] { show.ToggleAutoPLAYControlWindow(); };
        hooks.exitShow = [&show] {
            if (show.Active()) {
                show.ExitAutoPLAY();
            }
        };
    }
    window.installEventFilter(this);
}

AutoPlayWiring::~AutoPlayWiring() {
    window_.removeEventFilter(this);
    if (window_.centralWidget()) {
        window_.centralWidget()->removeEventFilter(this);
    }
    window_.autoPlayCommand = nullptr;
    window_.showTakesSelection = nullptr;
    window_.beforeLaunch = nullptr;
    // The show goes before the control window it refers to, and only after the main window's
    // callbacks, which capture it by reference, are cleared.
    show_.reset();
    // The main window is the control window's parent and may have deleted it already; the pointer
    // is null then and delete does nothing.
    delete control_.data();
}

void AutoPlayWiring::PlacePanel() {
    if (!panel_) {
        return;
    }
    const shell::MainWindowRects r =
        shell::LayOutMainWindow(window_.centralWidget()->size(), window_.ExpandedLayout());
    panel_->setGeometry(play::AutoPLAYPanPlace(r.Label1, r.DriveSize, panel_->size()));
}

// Only watches: the base class's answer is passed back, so the resize or close still reaches the
// window itself.
bool AutoPlayWiring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.centralWidget() && event->type() == QEvent::Resize) {
        PlacePanel();
    }
    // Quitting ends a running show first, its element closed.
    if (watched == &window_ && event->type() == QEvent::Close && show_) {
        show_->EndNow();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kv::app
