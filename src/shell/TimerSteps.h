#pragma once

namespace kv::shell {

// One tick of the two-picture animation: the first picture at 72 - 12 × step, the second at
// 91 + 12 × step; after step 7 the step returns to 0, and the third picture is visible only
// on that restarting tick.
struct AnimationFrame {
    int nextStep = 0;
    int firstLeft = 0;
    int secondLeft = 0;
    bool thirdVisible = false;
};
AnimationFrame AnimationTick(int step);

// A flash swaps a control's colours on every tick and stops after a set number of ticks.
struct FlashState {
    int ticksLeft = 0;
    bool swapped = false;
};
FlashState FlashTick(FlashState state);

} // namespace kv::shell
