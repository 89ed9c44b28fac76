#pragma once

#include "info/CurrentPlayer.h"
#include "platform/formats/avi/AviReader.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace kv::play {

// The view chosen for each kind group: 0 preview, 1 separate window (sounds: full screen;
// animations: 0 window, 1 full screen), 2 full screen.
struct ViewModes {
    int video = 0;
    int image = 0;
    int sound = 0;
    int animation = 0;
};

inline constexpr std::int32_t kMovieNormal = 0;
inline constexpr std::int32_t kMovieVr = -2053;
inline constexpr std::int32_t kMovieFailed = -1;

// The state of the one open element, shared by the players, the transport and the shows.
struct Playback {
    info::CurrentPlayer CurrentPlayer = info::CurrentPlayer::NoPlayer;
    QString PlayState = QStringLiteral("Stopped");
    bool UserHalted = false;
    int LoopsLeft = 0;
    bool ReplayAllowed = false;
    bool PlayFinished = false;
    QString DisplayName;
    QString PositionText;
    ViewModes ViewMode;
    // The AVI file read by the open check; its frame size sizes the video players.
    std::shared_ptr<const formats::AviFile> VideoFileHandle;
    std::int32_t MovieKind = kMovieNormal;
    std::int64_t MovieFrameTime = 0;
    int PositionScale = 1;
    // Counts shown files; nothing is compacted here, the count is kept for the shows.
    int ShowCount = 0;
    // Set while a show runs; the show owns it.
    bool AutoPLAYActive = false;
    // The file the element was opened from, as stored.
    QByteArray CurrentPath;
    // Set while the user holds the volume slider: the preview's position slider then does not
    // follow the playing device.
    bool VolumeSliderHeld = false;
};

} // namespace kv::play
