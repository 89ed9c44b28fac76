#include "shell/TimerSteps.h"

namespace kv::shell {

AnimationFrame AnimationTick(int step) {
    AnimationFrame frame;
    int current = step + 1;
    if (current > 7) {
        current = 0;
        frame.thirdVisible = true;
    }
    frame.nextStep = current;
    frame.firstLeft = 72 - 12 * current;
    frame.secondLeft = 91 + 12 * current;
    return frame;
}

FlashState FlashTick(FlashState state) {
    if (state.ticksLeft <= 0) {
        // The last tick leaves the control in its own colours.
        return {0, false};
    }
    return {state.ticksLeft - 1, state.ticksLeft - 1 > 0 ? !state.swapped : false};
}

} // namespace kv::shell
