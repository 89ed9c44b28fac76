#pragma once

#include "info/CurrentPlayer.h"

#include <QByteArray>

namespace kv::shell {

// The owner of the open media element, as the main window sees it.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    // Shows the file in its player; false when nothing happened (the file is gone, or its
    // player refused it).
    virtual bool ShowMediaFile(const QByteArray& path) = 0;
    // Closes whatever is open; safe to call again.
    virtual void CloseMedia() = 0;
    virtual info::CurrentPlayer Current() const = 0;
    // "View 1:1": a previewed picture, video or movie opens in its separate window; an element
    // already in one brings its window to the front.
    virtual void ViewActualSize() = 0;
    // "View Full Screen": the previewed element, or the animation window's, opens full screen.
    virtual void ViewFullScreen() = 0;
    // Copy to Clipboard of the open element.
    virtual void CopyToClipboard() = 0;
    // The colour menus changed: the shown picture, in the preview or the image window, is shown
    // again with the dither method, colour reduction and colour increase chosen.
    virtual void ApplyColourOptions(int dither, int reduce, int increase) = 0;
    // "Play/Preview Element": the open sound, video, movie or animation starts playing where
    // it is shown; one that plays already plays on, and pictures have nothing to play.
    virtual void PlayElement() = 0;
};

} // namespace kv::shell
