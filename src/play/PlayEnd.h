#pragma once

#include "play/Playback.h"

#include <QString>

namespace kv::play {

// What a player's report of its mode means for the play.
enum class ModeOutcome {
    None,     // nothing ends
    Replay,   // one play ended and another follows from the start
    Finished, // the last play ended: the transport resets and PlayFinished is set
    Halted,   // the user's stop came through
};

// A device's report ("playing", "paused", "stopped"). The main window takes "paused" at the
// end as an end too. `atStart` tells whether the position is at the start; the video window
// counts an end only at the end of the media (`atEnd`). Sets PlayState, LoopsLeft and
// PlayFinished.
ModeOutcome OnDeviceMode(Playback& playback, const QString& mode, bool mainWindow, bool atStart,
                         bool atEnd);

// A movie's report; `atTimeZero` tells whether its time is 0.
ModeOutcome OnMovieMode(Playback& playback, const QString& mode, bool atTimeZero);

// The animation control's end of a play.
ModeOutcome OnAnimationEnd(Playback& playback);

} // namespace kv::play
