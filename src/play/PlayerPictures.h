#pragma once

#include <QPixmap>

namespace kv::play {

// The sound picture of the preview, 80 x 60: cell 0 MIDI, 1 wave, 2 RMI.
QPixmap SoundPicture(int cell);

// A transport button picture, 15 x 15: cells 0-5 the greyed buttons (play, stop, first,
// previous, next, last), 7-12 the same enabled, 13 pause.
QPixmap TransportPicture(int cell);

} // namespace kv::play
