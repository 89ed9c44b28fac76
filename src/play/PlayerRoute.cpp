/*
 * Chooses the player and window for a file from its kind, its extension and the view set for its
 * kind group. RouteOf switches on the kind and passes the cases with three distinct views to
 * ByView; animations, sounds and icons have fewer choices and are settled in place. No state is
 * kept, so equal arguments give equal routes.
 */
#include "play/PlayerRoute.h"

namespace kv::play {

using info::CurrentPlayer;
using shell::MediaKind;

namespace {

// A view other than 1 or 2 falls back to the preview, so an unexpected setting still gets a route.
Route ByView(int view, CurrentPlayer preview, CurrentPlayer window, ViewerWindow windowKind,
             CurrentPlayer fullScreen) {
    switch (view) {
    case 1:
        return {window, windowKind};
    case 2:
        return {fullScreen, ViewerWindow::FullScreen};
    default:
        return {preview, ViewerWindow::Preview};
    }
}

} // namespace

// The four ints fill ViewModes in field order, so reordering its fields would swap the views
// without a compile error.
ViewModes ViewModesOf(int videoView, int imageView, int soundView, int animationView) {
    return ViewModes{videoView, imageView, soundView, animationView};
}

Route RouteOf(MediaKind kind, const QString& extension, const ViewModes& views,
              bool movieEngineAvailable) {
    switch (kind) {
    case MediaKind::KindVideo:
        // The comparison is case-sensitive: "avi" in lower case would be routed as a movie.
        if (extension == "AVI") {
            return ByView(views.video, CurrentPlayer::PreviewVideo, CurrentPlayer::WindowVideo,
                          ViewerWindow::VideoWindow, CurrentPlayer::FullScreenVideo);
        }
        if (!movieEngineAvailable) {
            return {CurrentPlayer::InfoOnly, ViewerWindow::None};
        }
        return ByView(views.video, CurrentPlayer::PreviewMovie, CurrentPlayer::WindowMovie,
                      ViewerWindow::VideoWindow, CurrentPlayer::FullScreenMovie);
    case MediaKind::KindAnimation:
        // Here 1 means full screen, not a separate window; other values, 2 included, open the
        // animation window.
        if (views.animation == 1) {
            return {CurrentPlayer::FullScreenAnimation, ViewerWindow::FullScreen};
        }
        return {CurrentPlayer::WindowAnimation, ViewerWindow::AnimationWindow};
    case MediaKind::KindWave:
    case MediaKind::KindMidi:
        if (views.sound == 1) {
            return {CurrentPlayer::FullScreenAudio, ViewerWindow::FullScreen};
        }
        if (extension == "WAV") {
            return {CurrentPlayer::PreviewAudioWav, ViewerWindow::Preview};
        }
        // A sound that is neither WAV nor RMI takes the MIDI player, whatever its extension.
        return {extension == "RMI" ? CurrentPlayer::PreviewAudioRmi
                                   : CurrentPlayer::PreviewAudioMid,
                ViewerWindow::Preview};
    case MediaKind::KindImage:
        if (extension == "ICO") {
            // Icons have no window of their own, so view 1 stays in the preview.
            if (views.image == 2) {
                return {CurrentPlayer::FullScreenIcon, ViewerWindow::FullScreen};
            }
            return {CurrentPlayer::PreviewIcon, ViewerWindow::Preview};
        }
        if (extension == "PIC") {
            return ByView(views.image, CurrentPlayer::PreviewImagePict,
                          CurrentPlayer::WindowImagePict, ViewerWindow::ImageWindow,
                          CurrentPlayer::FullScreenImagePict);
        }
        return ByView(views.image, CurrentPlayer::PreviewImage, CurrentPlayer::WindowImage,
                      ViewerWindow::ImageWindow, CurrentPlayer::FullScreenImage);
    default:
        return {CurrentPlayer::InfoOnly, ViewerWindow::None};
    }
}

} // namespace kv::play
