/*
 * Checks, from one table of cases, where a press of a stop or step button takes a device, a movie
 * or an animation, and where the slider lands. A case names its player, and the test body calls
 * that player's step function with fixed ranges and compares the returned position and slider
 * value. The functions are called with plain numbers, so no window or media file is needed.
 */
#include "play/TransportSteps.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace kv::play;

enum class Player { Device, Movie, Animation };

// Where the stop and step buttons take each player. Device: start 0, end 100, scale 1 (or 10).
// Movie: duration 600, one frame 20 time units, scale 1. Animation: 10 frames.
struct StepCase {
    const char* name;
    Player player;
    int button;
    // In the player's own unit: a position for the device, time units for the movie, a frame
    // number for the animation.
    long long from;
    int scale;
    long long to;
    // Device: position over scale, rounded down, so 59 at scale 10 gives 5. Movie: frame over
    // scale, so 320 / 20 = 16, and 16 / 10 gives 1.
    int slider;
};

class StopAndSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(StopAndSteps, MoveThePlayerAndTheSlider) {
    const StepCase& c = GetParam();
    switch (c.player) {
    case Player::Device: {
        const DeviceStep step = DeviceStepOf(c.button, c.from, 0, 100, c.scale);
        EXPECT_EQ(step.position, c.to);
        EXPECT_EQ(step.slider, c.slider);
        break;
    }
    case Player::Movie: {
        const MovieStep step = MovieStepOf(c.button, c.from, 600, 20, c.scale);
        EXPECT_EQ(step.time, c.to);
        EXPECT_EQ(step.slider, c.slider);
        break;
    }
    case Player::Animation: {
        // No scale goes in here, so the animation cases carry 1. Frames count from 0, so with 10
        // of them the last is 9, and a step back from 0 lands there.
        const AnimationStep step = AnimationStepOf(c.button, static_cast<int>(c.from), 10);
        EXPECT_EQ(step.frame, c.to);
        EXPECT_EQ(step.slider, c.slider);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    DeviceMovieAnimation, StopAndSteps,
    ::testing::Values(
        StepCase{"DeviceStop", Player::Device, kStop, 40, 1, 0, 0},
        StepCase{"DeviceFirst", Player::Device, kFirst, 40, 1, 0, 0},
        StepCase{"DevicePrevious", Player::Device, kPrevious, 40, 1, 39, 39},
        StepCase{"DevicePreviousAtStartWraps", Player::Device, kPrevious, 0, 1, 100, 100},
        StepCase{"DeviceNext", Player::Device, kNext, 40, 1, 41, 41},
        StepCase{"DeviceNextAtEndWraps", Player::Device, kNext, 100, 1, 0, 0},
        StepCase{"DeviceLast", Player::Device, kLast, 40, 1, 100, 100},
        StepCase{"DeviceSliderIsScaled", Player::Device, kNext, 58, 10, 59, 5},
        StepCase{"MovieStop", Player::Movie, kStop, 300, 1, 0, 0},
        StepCase{"MovieFirst", Player::Movie, kFirst, 300, 1, 0, 0},
        StepCase{"MoviePrevious", Player::Movie, kPrevious, 300, 1, 280, 14},
        StepCase{"MoviePreviousAtZeroWraps", Player::Movie, kPrevious, 0, 1, 600, 30},
        StepCase{"MovieNext", Player::Movie, kNext, 300, 1, 320, 16},
        StepCase{"MovieNextAtEndWraps", Player::Movie, kNext, 600, 1, 0, 0},
        StepCase{"MovieLast", Player::Movie, kLast, 300, 1, 600, 30},
        StepCase{"MovieSliderIsScaled", Player::Movie, kNext, 300, 10, 320, 1},
        StepCase{"AnimationStop", Player::Animation, kStop, 5, 1, 0, 0},
        StepCase{"AnimationFirst", Player::Animation, kFirst, 5, 1, 0, 0},
        StepCase{"AnimationPrevious", Player::Animation, kPrevious, 5, 1, 4, 4},
        StepCase{"AnimationPreviousAtZeroWraps", Player::Animation, kPrevious, 0, 1, 9, 9},
        StepCase{"AnimationNext", Player::Animation, kNext, 5, 1, 6, 6},
        StepCase{"AnimationNextAtLastWraps", Player::Animation, kNext, 9, 1, 0, 0},
        StepCase{"AnimationLast", Player::Animation, kLast, 5, 1, 9, 9}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

} // namespace
