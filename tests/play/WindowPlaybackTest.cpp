// The viewer windows' transport on real controls, headless.
#include "play/WindowPlayback.h"

#include "fixtures/FlicFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "platform/media/DefaultEngines.h"
#include "platform/media/MCIWND.h"
#include "platform/media/VBAnimation.h"
#include "play/TransportSteps.h"
#include "settings/InitOptions.h"
#include "support/TestDir.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kv {
namespace {

using play::ModeOutcome;

// Encodes five 16 by 8 frames as a FLIC in memory, so no test file is needed. Frames are counted
// from zero, which is why the tests below expect 4 at the last frame and 0 at the first.
std::vector<std::uint8_t> FiveFrames() {
    const test::FlicWriteOptions options = test::FlicWriteOptions::Sized(true, 16, 8);
    return test::EncodeFlic(options, test::FlicTestFrames(16, 8, 5, false));
}

// One toggle call covers start, pause and resume, and picks between them by the state the previous
// call left. The steps therefore depend on their order.
TEST(AnimationTransport, PlaysPausesResumesAndRestartsFromTheLastFrame) {
    media::VBAnimation animation;
    ASSERT_TRUE(animation.OpenBytes(FiveFrames(), "five.flc"));
    ASSERT_EQ(animation.FrameCount(), 5);
    play::Playback playback;
    playback.CurrentPlayer = info::CurrentPlayer::WindowAnimation;
    settings::InitOptions init;
    init.animLoadIntoMemory = 1;
    init.animUseAllColours = 1;
    QTimer follow;
    play::ToggleAnimation(playback, animation, init, &follow);
    EXPECT_TRUE(animation.Play());
    // The toggle carries the two options set to 1 over to the control. Colour cycling was not
    // switched on and has to stay off.
    EXPECT_TRUE(animation.LoadIntoMemory());
    EXPECT_TRUE(animation.UseAllColours());
    EXPECT_FALSE(animation.ColourCycling());
    EXPECT_EQ(playback.PlayState, "Playing");
    EXPECT_TRUE(follow.isActive());
    play::ToggleAnimation(playback, animation, init, &follow);
    EXPECT_TRUE(animation.Pause());
    EXPECT_EQ(playback.PlayState, "Paused");
    // The follow timer runs only during play: a pause halts it, and so does the stop further down.
    EXPECT_FALSE(follow.isActive());
    play::ToggleAnimation(playback, animation, init, &follow);
    EXPECT_FALSE(animation.Pause());
    EXPECT_EQ(playback.PlayState, "Playing");

    // Only the animation and its timer are supplied, since CurrentPlayer selects the animation
    // window.
    const play::WindowPlayers players{nullptr, nullptr, &animation, &follow};
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kStop), 0);
    EXPECT_FALSE(animation.Play());
    EXPECT_FALSE(follow.isActive());
    EXPECT_EQ(playback.PlayState, "Stopped");
    // The step returns the new position. Stop left it at 0, so previous wraps round to frame 4.
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kPrevious), 4);
    EXPECT_EQ(animation.CurrentFrame(), 4);
    // At the last frame a play starts over from the first.
    EXPECT_EQ(play::ToggleAnimation(playback, animation, init, &follow), 0);
    EXPECT_TRUE(animation.Play());
    play::WindowTransportStep(playback, players, play::kStop);
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kLast), 4);
    // Next wraps the other way, from frame 4 to 0.
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kNext), 0);
    EXPECT_EQ(animation.CurrentFrame(), 0);
}

// With LoopsLeft at 2, the first end gives Replay and sets the animation playing again; the second
// uses up the count and gives Finished.
TEST(AnimationTransport, EndsCountDownTheLoops) {
    media::VBAnimation animation;
    ASSERT_TRUE(animation.OpenBytes(FiveFrames(), "five.flc"));
    play::Playback playback;
    playback.LoopsLeft = 2;
    playback.ReplayAllowed = true;
    QTimer follow;
    // Started by hand because no toggle runs here. Otherwise the later check that the timer is
    // inactive would pass without proving anything.
    follow.start(1000);
    EXPECT_EQ(play::ApplyAnimationEnd(playback, animation, &follow), ModeOutcome::Replay);
    EXPECT_TRUE(animation.Play());
    // Clears the flag the replay set, so the final check shows that a finished play is not started
    // again.
    animation.SetPlay(false);
    EXPECT_EQ(play::ApplyAnimationEnd(playback, animation, &follow), ModeOutcome::Finished);
    EXPECT_TRUE(playback.PlayFinished);
    EXPECT_FALSE(follow.isActive());
    EXPECT_FALSE(animation.Play());
}

TEST(DeviceTransport, PlaysPausesAndStepsAFullScreenSound) {
    test::TestDir dir;
    test::WavLayout layout;
    layout.format = test::WaveFormatOf(1, 1, 22050, 16);
    layout.dataBytes = 22050 * 2; // one second
    const auto bytes = test::BuildWav(layout);
    const auto path = dir.Write("tone.wav", std::string(bytes.begin(), bytes.end()));
    media::MCIWND device;
    device.SetHeadlessMedia(true);
    media::InstallDefaultEngines(device, true);
    device.SetCommand("Open");
    device.SetFileName(QByteArray::fromStdString(path.string()));
    // Positions are in milliseconds from here on, so the end of the one-second tone is 1000.
    device.SetCommand("set time format milliseconds");
    ASSERT_EQ(device.Error(), 0) << device.ErrorText().toStdString();
    play::Playback playback;
    playback.CurrentPlayer = info::CurrentPlayer::FullScreenAudio;
    // Steps return the device position divided by this scale: 1000 ms becomes 100.
    playback.PositionScale = 10;
    const play::WindowPlayers players{&device, nullptr, nullptr, nullptr};

    play::ToggleWindowPlayback(playback, players);
    EXPECT_EQ(playback.PlayState, "Playing");
    // PlayState changes within the call, but the device mode may follow later, so the wait keeps
    // the event loop running for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.Mode() == "playing"; }, 5000));
    play::ToggleWindowPlayback(playback, players);
    EXPECT_EQ(playback.PlayState, "Paused");
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.Mode() == "paused"; }, 5000));

    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kStop), 0);
    EXPECT_EQ(playback.PlayState, "Stopped");
    EXPECT_EQ(device.Position(), 0);
    // From the start, previous goes to the end.
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kPrevious), 100);
    EXPECT_EQ(device.Position(), 1000);
    // Previous moves back a single millisecond, from 1000 to 999. The division drops the
    // remainder, so 999 / 10 gives 99.
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kPrevious), 99);
    EXPECT_EQ(device.Position(), 999);
    EXPECT_EQ(play::WindowTransportStep(playback, players, play::kFirst), 0);
    EXPECT_EQ(device.Position(), 0);
}

} // namespace
} // namespace kv
