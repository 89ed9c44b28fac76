/*
 * Works out where a stop or step button takes a device, movie or animation, and the slider value
 * for that place. These functions only compute; moving the player and the slider is left to the
 * caller. Other buttons leave the position as it is.
 */
#include "play/TransportSteps.h"

#include "play/PositionScale.h"

namespace kv::play {

DeviceStep DeviceStepOf(int button, std::int64_t position, std::int64_t start, std::int64_t end,
                        int positionScale) {
    std::int64_t to = position;
    switch (button) {
    case kStop:
    case kFirst:
        to = start;
        break;
    case kPrevious:
        to = position <= start ? end : position - 1;
        break;
    case kNext:
        to = position >= end ? start : position + 1;
        break;
    case kLast:
        to = end;
        break;
    default:
        break;
    }
    return {to, SliderValueOf(to, positionScale)};
}

MovieStep MovieStepOf(int button, std::int64_t time, std::int64_t duration, std::int64_t frameTime,
                      int positionScale) {
    // An unknown frame time becomes 1, which keeps the divisions below defined.
    const std::int64_t step = frameTime > 0 ? frameTime : 1;
    switch (button) {
    case kStop:
    case kFirst:
        return {0, 0};
    case kPrevious: {
        // With a step of 100, time 250 goes to 150, time 60 stops at 0 instead of going negative,
        // and time 0 wraps to the duration.
        const std::int64_t to = time <= 0 ? duration : (time > step ? time - step : 0);
        return {to, SliderValueOf(to / step, positionScale)};
    }
    case kNext: {
        // A step past the end is cut to the duration; the wrap to 0 comes with the next press.
        const std::int64_t to =
            time >= duration ? 0 : (time + step < duration ? time + step : duration);
        return {to, SliderValueOf(to / step, positionScale)};
    }
    case kLast:
        return {duration, SliderValueOf(duration / step, positionScale)};
    default:
        return {time, SliderValueOf(time / step, positionScale)};
    }
}

AnimationStep AnimationStepOf(int button, int frame, int frameCount) {
    // Frames count from 0, and an empty animation gets 0 here instead of -1.
    const int last = frameCount > 0 ? frameCount - 1 : 0;
    switch (button) {
    case kStop:
    case kFirst:
        return {0, 0};
    case kPrevious: {
        const int to = frame <= 0 ? last : frame - 1;
        return {to, to};
    }
    case kNext: {
        const int to = frame >= last ? 0 : frame + 1;
        return {to, to};
    }
    case kLast:
        return {last, last};
    default:
        return {frame, frame};
    }
}

} // namespace kv::play
