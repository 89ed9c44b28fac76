#pragma once

#include "info/CurrentPlayer.h"

#include <QString>
#include <cstdint>

namespace kv::play {

// The position suffix of the player: seconds for a sound in the preview, frames for videos
// and movies (a movie's frame is its time over one frame's time, to the nearest frame). Other
// players have none.
QString PositionTextOf(info::CurrentPlayer player, std::int64_t position, std::int64_t movieTime,
                       std::int64_t movieFrameTime);

// The main window's status label: the state word alone while playing, else with the suffix.
QString StatusTextOf(const QString& playState, const QString& positionText);

// A viewer window's caption.
QString ViewerCaption(const QString& displayName, const QString& playState);

} // namespace kv::play
