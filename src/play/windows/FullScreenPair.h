#pragma once

#include "play/Playback.h"
#include "play/windows/frmCover.h"
#include "play/windows/frmFS.h"

#include <QObject>

namespace kv::play {

struct ViewerHooks;

// What the full-screen window and its backdrop do with Tab, the mouse and the user's close,
// and the view set aside behind the main window (Ctrl+Tab) and brought back.
class FullScreenPair final : public QObject {
    Q_OBJECT
public:
    FullScreenPair(frmFS& fs, frmCover& cover, const Playback& playback, const ViewerHooks& hooks);

    // `FullScreenTab`: Ctrl sets the view aside, Alt does nothing here, any other shift state
    // shows or hides the show's control window.
    void Tab(int shiftState);
    // `FullScreenMouse`: the right button shows or hides the show's control window, the left
    // brings the full-screen window to the front over its backdrop.
    void Mouse(int button);
    // A view set aside comes back in front of the main window; false when none was set aside
    // or its backdrop has gone meanwhile.
    bool BringBack();
    bool SetAside() const { return setAside_; }
    // The element closed: the pair is usable again and nothing is set aside.
    void Reset();
    // Who owns message boxes while the view is up: the backdrop, or the main window (null)
    // while the view is set aside behind it.
    QWidget* MessageOwner();

private:
    void FullScreenClosed();
    void CoverClosed();
    // Ends a running show when the user leaves one of its windows; true when one still runs.
    bool ExitShow();
    void TellSetAside(bool setAside);

    frmFS& fs_;
    frmCover& cover_;
    const Playback& playback_;
    const ViewerHooks& hooks_;
    bool setAside_ = false;
};

} // namespace kv::play
