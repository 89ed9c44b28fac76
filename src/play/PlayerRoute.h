#pragma once

#include "info/CurrentPlayer.h"
#include "play/Playback.h"
#include "shell/MediaTypes.h"

#include <QString>

namespace kv::play {

// Where an element is shown.
enum class ViewerWindow { None, Preview, VideoWindow, AnimationWindow, ImageWindow, FullScreen };

struct Route {
    info::CurrentPlayer player = info::CurrentPlayer::InfoOnly;
    ViewerWindow window = ViewerWindow::None;
    bool operator==(const Route&) const = default;
};

// The player and window of a file of `kind` with the canonical `extension` under `views`.
// Movies without the movie engine, batch files and kinds without a player are information
// only; icons show in the preview for the window view too; PIC takes the picture-loader values.
Route RouteOf(shell::MediaKind kind, const QString& extension, const ViewModes& views,
              bool movieEngineAvailable);

ViewModes ViewModesOf(int videoView, int imageView, int soundView, int animationView);

} // namespace kv::play
