#pragma once

#include "info/CurrentPlayer.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace kv::play {

// What a viewer window is given to open an element. The window owns its player controls,
// lays itself out, sets its caption and transport, and shows itself; the shared playback
// state is the session's.
struct ViewerOpen {
    info::CurrentPlayer player = info::CurrentPlayer::NoPlayer;
    QByteArray path;
    // AVI: the frame size read by the open check; other kinds: empty (the control knows).
    QSize frameSize;
    // Images: the image kind's extension ("BMP", "EPS", ...).
    QString extension;
};

// The separate windows and the full-screen pair, as the player drives them.
class ViewerWindows {
public:
    virtual ~ViewerWindows() = default;
    // WindowVideo and WindowMovie in AVI, WindowAnimation in AA, WindowImage(Pict) in frmIM, and
    // every FullScreen value in frmFS. 1: shown; 0: refused with its message (the open gives
    // up); 2: refused without a message (the file stays information only); 3: its control
    // refused the file after the checks passed (the element is closed and the file stays
    // information only; the message is shown unless a show runs).
    virtual int Open(const ViewerOpen& open) = 0;
    // Closes the element of `player` and unloads its window when it is shown.
    virtual void Close(info::CurrentPlayer player) = 0;
    // The full-screen backdrop goes when an element opens elsewhere.
    virtual void UnloadCover() = 0;
    // The separate window of `player` is shown and comes to the front ("View 1:1" of an
    // element already there, Copy to Clipboard).
    virtual void BringToFront(info::CurrentPlayer player) = 0;
    // What Copy to Clipboard takes of the element in its separate window: the current frame of
    // the video or animation control; null for others.
    virtual QImage ElementPicture(info::CurrentPlayer player) = 0;
    // The colour menus: the image window's picture is shown again with these choices (nothing
    // when no picture of pixels is open there).
    virtual void ShowImageAgain(int dither, int reduce, int increase) = 0;
    // The element of the separate window or full screen starts playing unless it plays already
    // (a QuickTime VR movie never plays).
    virtual void PlayElement() = 0;
    // "View Full Screen" while the full-screen view is set aside behind the main window: the
    // view comes back in front. False when nothing was set aside.
    virtual bool BringBackFullScreen() { return false; }
};

} // namespace kv::play
