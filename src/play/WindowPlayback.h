#pragma once

#include "play/PlayEnd.h"
#include "play/Playback.h"

#include <QString>

class QTimer;

namespace kv::media {
class MCIWND;
class QTMovie;
class VBAnimation;
} // namespace kv::media
namespace kv::settings {
struct InitOptions;
}

namespace kv::play {

// The players of one viewer window (video window, animation window or full screen); the ones
// it does not have are null. `follow` is the position follower that runs while a movie or
// an animation plays.
struct WindowPlayers {
    media::MCIWND* device = nullptr;
    media::QTMovie* movie = nullptr;
    media::VBAnimation* animation = nullptr;
    QTimer* follow = nullptr;
};

// A device's or a movie's mode report: counts the end of a play and rewinds, replays or
// stops the player accordingly. The caller resets its transport and labels by the outcome.
ModeOutcome ApplyDeviceMode(Playback& playback, media::MCIWND& device, const QString& mode,
                            bool mainWindow);
ModeOutcome ApplyMovieMode(Playback& playback, media::QTMovie& movie, const QString& mode,
                           QTimer* follow);

// Play or pause of the video window and full screen: a device pauses or plays (from the start
// when at its end); a movie stops its rate or plays at its preferred rate (from time 0 when at
// its end). Sets PlayState. False when the device refused to play (no output for the sound,
// say): PlayState is then "Stopped" and the device's ErrorText() tells why.
bool ToggleWindowPlayback(Playback& playback, const WindowPlayers& players);

// Play or pause of an animation, with the animation options of `init` set again first; at the
// last frame it starts from frame 0. Returns the frame the slider shows.
int ToggleAnimation(Playback& playback, media::VBAnimation& animation,
                    const settings::InitOptions& init, QTimer* follow);

// Buttons 1 to 5 of a viewer window's strip on its player; returns the slider value.
int WindowTransportStep(Playback& playback, const WindowPlayers& players, int button);

// The animation control's end of a play: replays while loops remain, else finishes.
ModeOutcome ApplyAnimationEnd(Playback& playback, media::VBAnimation& animation, QTimer* follow);

} // namespace kv::play
