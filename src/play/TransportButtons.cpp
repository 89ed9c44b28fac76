/*
 * Sets the pictures and enabled state of a transport strip for an action. Action 0 toggles on the
 * cell that button 0 shows, so the strip itself holds the play/pause state. UserHalted is updated
 * alongside, which lets later mode reports tell a user's halt from an end of the media.
 */
#include "play/TransportButtons.h"

namespace kv::play {

namespace {

void AllGreyed(TransportButtons& strip) {
    for (int i = 0; i <= 5; ++i) {
        strip.SetButton(i, i, false);
    }
}

} // namespace

void SetTransportButtons(TransportButtons& strip, int action, Playback& playback) {
    switch (action) {
    case 0:
        if (ShowsPlay(strip)) {
            playback.UserHalted = false;
            strip.SetButton(0, kPauseCell, true);
            strip.SetButton(1, 8, true);
            for (int i = 2; i <= 5; ++i) {
                strip.SetButton(i, i, false);
            }
            strip.SetInfoButton(kInfoGreyedCell, false);
        } else {
            playback.UserHalted = true;
            // Button 0 gets cell 7, the play cell, so the next action 0 takes the branch above.
            for (int i = 0; i <= 5; ++i) {
                strip.SetButton(i, i + 7, true);
            }
            strip.SetInfoButton(kInfoEnabledCell, true);
        }
        break;
    case 1:
        playback.UserHalted = false;
        strip.SetButton(0, kPlayCell, true);
        for (int i = 1; i <= 5; ++i) {
            strip.SetButton(i, i, false);
        }
        strip.SetInfoButton(kInfoEnabledCell, true);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        // A step changes no picture; marking the halt as the user's keeps a "stopped" report from
        // using up a loop.
        playback.UserHalted = true;
        break;
    case 6:
        AllGreyed(strip);
        strip.SetInfoButton(kInfoGreyedCell, false);
        break;
    case 7:
        AllGreyed(strip);
        strip.SetInfoButton(kInfoEnabledCell, true);
        break;
    default:
        break;
    }
}

} // namespace kv::play
