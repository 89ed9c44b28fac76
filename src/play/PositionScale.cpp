/*
 * Picks a divisor for media positions and turns a position into a slider value with it.
 */
#include "play/PositionScale.h"

#include <algorithm>

namespace kv::play {

int FramePositionScale(std::int64_t frames) {
    return frames <= kSliderLimit ? 1 : 10;
}

int SoundPositionScale(std::int64_t lengthMs) {
    int digits = 1;
    // A length of 12345 ms counts 5 digits and gives 50.
    for (std::int64_t rest = lengthMs < 0 ? -lengthMs : lengthMs; rest >= 10; rest /= 10) {
        ++digits;
    }
    return 10 * digits;
}

int SliderValueOf(std::int64_t position, int scale) {
    // A scale below 1 counts as 1, which rules out a division by zero.
    const std::int64_t value = position / std::max(scale, 1);
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, kSliderLimit));
}

} // namespace kv::play
