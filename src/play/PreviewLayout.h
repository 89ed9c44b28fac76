#pragma once

#include <QRect>

namespace kv::play {

// The preview area of the main window is 174 x 148; the picture part above the transport
// panel is 133 high.
inline constexpr int kPreviewWidth = 174;
inline constexpr int kPreviewHeight = 148;

// A video or normal movie of w x h: its own size when it fits 160 x 120, else fitted.
QRect PreviewVideoRect(int w, int h);
// A VR movie: as a video, but centred in the whole height when wide (no transport panel).
QRect PreviewVrMovieRect(int w, int h);
// A still picture: its own size when it fits 172 x 146, else fitted, centred.
QRect PreviewImageRect(int w, int h);
inline QRect PreviewSoundPictureRect() {
    return QRect(47, 44, 80, 60);
}
inline QRect PreviewIconRect() {
    return QRect(71, 58, 32, 32);
}
// The sound device control sits below the picture.
inline QRect PreviewSoundPlayerRect() {
    return QRect(15, 130, 155, 1);
}

} // namespace kv::play
