#pragma once

#include "info/CurrentPlayer.h"
#include "settings/InitOptions.h"

#include <QByteArray>

namespace kv::play {

// How long a show keeps each kind: seconds for pictures, plays for the rest, read from the
// AutoPLAY preferences when a show starts.
struct ShowTimes {
    int imageSeconds = 4;
    int videoLoops = 1;
    int animationLoops = 1;
    int midiLoops = 1;
    int waveLoops = 1;
    bool loopList = false;
    // The start-position question is asked.
    bool askStartPosition = true;
};

// A stored 0 seconds becomes 2, a stored 0 plays becomes 1.
ShowTimes ShowTimesFrom(const settings::InitOptions& init);

// The plays of the element `player` holds, opened from `path` (its extension tells MIDI from
// wave in full screen).
int ShowLoopsFor(const ShowTimes& times, info::CurrentPlayer player, const QByteArray& path);

} // namespace kv::play
