#pragma once

#include "play/Playback.h"

namespace kv::play {

// Cells of the transport pictures: greyed 0-5, enabled 7-12 (button + 7), pause 13, and the
// info button's enabled 0 and greyed 2.
inline constexpr int kPlayCell = 7;
inline constexpr int kPauseCell = 13;
inline constexpr int kInfoEnabledCell = 0;
inline constexpr int kInfoGreyedCell = 2;

// A strip of picture buttons 0-5 (play/pause, stop, first, previous, next, last) and, in the
// viewer windows, an info button. A strip shorter than six buttons ignores the others.
class TransportButtons {
public:
    virtual ~TransportButtons() = default;
    virtual void SetButton(int index, int cell, bool enabled) = 0;
    virtual int ButtonCell(int index) const = 0;
    virtual void SetInfoButton(int cell, bool enabled) = 0;
};

// Whether the play/pause button means "play" now.
inline bool ShowsPlay(const TransportButtons& strip) {
    return strip.ButtonCell(0) == kPlayCell;
}

// The transport actions: 0 play/pause, 1 stop or ready, 2-5 the steps, 6 a show's item,
// 7 a VR movie.
void SetTransportButtons(TransportButtons& strip, int action, Playback& playback);

} // namespace kv::play
