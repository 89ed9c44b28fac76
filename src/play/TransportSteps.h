#pragma once

#include <cstdint>

namespace kv::play {

// The buttons of a transport strip.
enum TransportButton { kPlayPause = 0, kStop = 1, kFirst = 2, kPrevious = 3, kNext = 4, kLast = 5 };

// Where a stop or step button (1 to 5) takes each kind of player, and the position slider
// value that follows. Previous and next wrap round at the ends.
struct DeviceStep {
    std::int64_t position = 0;
    int slider = 0;
};
DeviceStep DeviceStepOf(int button, std::int64_t position, std::int64_t start, std::int64_t end,
                        int positionScale);

struct MovieStep {
    std::int64_t time = 0;
    int slider = 0;
};
// `frameTime` is one frame's movie time; a step back or forward moves by one frame.
MovieStep MovieStepOf(int button, std::int64_t time, std::int64_t duration, std::int64_t frameTime,
                      int positionScale);

struct AnimationStep {
    int frame = 0;
    int slider = 0;
};
AnimationStep AnimationStepOf(int button, int frame, int frameCount);

} // namespace kv::play
