/*
 * Checks the playback rules of the viewer without real players or windows: transport button faces,
 * what a reported device mode means for the loop count, slider scaling, position and status texts,
 * preview rectangles and failure messages. The button and play-end tests pass one Playback through
 * several calls, so each step there starts from the flags and loop count the previous one left,
 * and their order matters. The remaining tests compare plain results for fixed inputs. Buttons go
 * to a recording strip whose stored cells the assertions read back.
 */
#include "play/PlayEnd.h"
#include "play/PositionScale.h"
#include "play/PositionText.h"
#include "play/PreviewLayout.h"
#include "play/TransportButtons.h"
#include "play/VideoFileCheck.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace kv::play;
using kv::info::CurrentPlayer;

// A strip that remembers what it was given.
struct RecordingStrip final : TransportButtons {
    // Starts with the same faces and enabled flags that a stop leaves behind: button 0 live, the
    // rest grey. In the expected arrays a grey button i shows cell i and a live one cell 7 + i, so
    // button 1 is 1 or 8. Cell 13 is a second live face of button 0.
    std::array<int, 6> cells{7, 1, 2, 3, 4, 5};
    std::array<bool, 6> enabled{true, false, false, false, false, false};
    // No test expects -1, so a check for 0 or 2 passes only if SetInfoButton was really called.
    int infoCell = -1;
    bool infoEnabled = false;
    void SetButton(int index, int cell, bool on) override {
        // The array's index operator does no bounds check, so index has to lie in 0 to 5.
        cells[static_cast<std::size_t>(index)] = cell;
        enabled[static_cast<std::size_t>(index)] = on;
    }
    int ButtonCell(int index) const override { return cells[static_cast<std::size_t>(index)]; }
    void SetInfoButton(int cell, bool on) override {
        infoCell = cell;
        infoEnabled = on;
    }
};

TEST(TransportButtons, PlayThenPauseThenStop) {
    RecordingStrip strip;
    Playback playback;
    // Set beforehand so that the check after the call proves that starting to play clears the
    // flag.
    playback.UserHalted = true;
    SetTransportButtons(strip, 0, playback);
    EXPECT_FALSE(playback.UserHalted);
    EXPECT_EQ(strip.cells, (std::array<int, 6>{13, 8, 2, 3, 4, 5}));
    EXPECT_EQ(strip.enabled, (std::array<bool, 6>{true, true, false, false, false, false}));
    EXPECT_EQ(strip.infoCell, 2);
    EXPECT_FALSE(strip.infoEnabled);

    // The same action 0 now halts instead of plays, because strip and playback still hold the
    // result of the first call. A fresh strip or Playback here would test another case.
    SetTransportButtons(strip, 0, playback);
    EXPECT_TRUE(playback.UserHalted);
    EXPECT_EQ(strip.cells, (std::array<int, 6>{7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(strip.enabled, (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(strip.infoCell, 0);
    EXPECT_TRUE(strip.infoEnabled);

    // A stop clears UserHalted, although the pause before it had set the flag.
    SetTransportButtons(strip, 1, playback);
    EXPECT_FALSE(playback.UserHalted);
    EXPECT_EQ(strip.cells, (std::array<int, 6>{7, 1, 2, 3, 4, 5}));
    EXPECT_EQ(strip.enabled, (std::array<bool, 6>{true, false, false, false, false, false}));
    EXPECT_TRUE(strip.infoEnabled);
}

TEST(TransportButtons, StepsHaltAndShowsAndVrMoviesGreyEverything) {
    // Every step gets a fresh strip and playback, so no halt carries over from the step before.
    for (int step = 2; step <= 5; ++step) {
        RecordingStrip strip;
        Playback playback;
        SetTransportButtons(strip, step, playback);
        EXPECT_TRUE(playback.UserHalted) << step;
        EXPECT_EQ(strip.cells, (std::array<int, 6>{7, 1, 2, 3, 4, 5})) << step;
    }
    for (int action : {6, 7}) {
        RecordingStrip strip;
        Playback playback;
        SetTransportButtons(strip, action, playback);
        EXPECT_EQ(strip.cells, (std::array<int, 6>{0, 1, 2, 3, 4, 5})) << action;
        // The empty braces value-initialize the array, so all six flags are false.
        EXPECT_EQ(strip.enabled, (std::array<bool, 6>{})) << action;
        // Both actions grey the six buttons and differ only in the info button: 7 leaves it live
        // with cell 0, 6 grey with cell 2.
        EXPECT_EQ(strip.infoEnabled, action == 7);
        EXPECT_EQ(strip.infoCell, action == 7 ? 0 : 2);
    }
}

TEST(PlayEnds, ThreeLoopsGiveThreePlaysAndOneFinish) {
    Playback playback;
    playback.LoopsLeft = 3;
    playback.ReplayAllowed = true;
    // Counts the play already running, since LoopsLeft includes it. With 3 loops the first two
    // ends give Replay, taking plays to 3, and the third gives Finished.
    int plays = 1;
    int finishes = 0;
    // The cap of 10 rounds turns a Finished that never comes into a failed check below instead of
    // an endless loop.
    for (int guard = 0; guard < 10 && finishes == 0; ++guard) {
        EXPECT_EQ(OnDeviceMode(playback, "playing", true, false, false), ModeOutcome::None);
        EXPECT_EQ(playback.PlayState, "Playing");
        const ModeOutcome end = OnDeviceMode(playback, "stopped", true, false, true);
        if (end == ModeOutcome::Replay) {
            ++plays;
            EXPECT_FALSE(playback.PlayFinished);
        } else if (end == ModeOutcome::Finished) {
            ++finishes;
        }
    }
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(playback.PlayFinished);
    EXPECT_EQ(playback.PlayState, "Stopped");
    // The seek back to the start that follows is no end.
    EXPECT_EQ(OnDeviceMode(playback, "stopped", true, true, false), ModeOutcome::None);
}

TEST(PlayEnds, UserStopsAndPausesAreNoEnds) {
    Playback playback;
    playback.LoopsLeft = 2;
    playback.ReplayAllowed = true;
    playback.UserHalted = true;
    EXPECT_EQ(OnDeviceMode(playback, "paused", true, false, false), ModeOutcome::None);
    EXPECT_EQ(playback.PlayState, "Paused");
    // With UserHalted set the stop reports Halted and uses up no loop, so LoopsLeft stays 2.
    EXPECT_EQ(OnDeviceMode(playback, "stopped", true, false, false), ModeOutcome::Halted);
    EXPECT_EQ(playback.LoopsLeft, 2);
    // The video window counts a stop only at the end of the media.
    playback.UserHalted = false;
    EXPECT_EQ(OnDeviceMode(playback, "stopped", false, false, false), ModeOutcome::None);
    EXPECT_EQ(playback.LoopsLeft, 2);
    EXPECT_EQ(OnDeviceMode(playback, "paused", false, false, true), ModeOutcome::None);
    // Only a stop together with the end of the media counts here: the stop short of the end and
    // the pause at the end both gave None. This one replays and takes LoopsLeft from 2 to 1.
    EXPECT_EQ(OnDeviceMode(playback, "stopped", false, false, true), ModeOutcome::Replay);
    EXPECT_EQ(playback.LoopsLeft, 1);
    // Without leave to replay a remaining loop stops.
    playback.LoopsLeft = 2;
    playback.ReplayAllowed = false;
    EXPECT_EQ(OnMovieMode(playback, "stopped", false), ModeOutcome::None);
    EXPECT_EQ(playback.PlayState, "Stopped");
    EXPECT_EQ(OnMovieMode(playback, "stopped", true), ModeOutcome::None);
    // Runs on the playback that the movie end above left behind, so its Finished depends on that
    // call coming first.
    EXPECT_EQ(OnAnimationEnd(playback), ModeOutcome::Finished);
}

// Slider values stay within 0 to 32767, the signed 16-bit maximum. Frame 32767 still fits at scale
// 1, while 32768 needs scale 10; 40000 / 10 gives 4000. Values beyond the range are clamped at
// both ends.
TEST(PositionScales, KeepSliderValuesInSixteenBits) {
    EXPECT_EQ(FramePositionScale(40000), 10);
    EXPECT_EQ(SliderValueOf(40000, FramePositionScale(40000)), 4000);
    EXPECT_EQ(FramePositionScale(32767), 1);
    EXPECT_EQ(SliderValueOf(32767, 1), 32767);
    EXPECT_EQ(FramePositionScale(32768), 10);
    EXPECT_EQ(SoundPositionScale(9), 10);
    EXPECT_EQ(SoundPositionScale(2500), 40);
    EXPECT_EQ(SoundPositionScale(300000), 60);
    EXPECT_EQ(SliderValueOf(300000, 60), 5000);
    EXPECT_EQ(SliderValueOf(1'000'000, 1), 32767);
    EXPECT_EQ(SliderValueOf(-5, 1), 0);
}

TEST(PositionTexts, OfEachPlayerAndTheStatusLabel) {
    // Sound positions are milliseconds: 1234567 is 1234.567 seconds, shown with two rounded
    // decimals and a thousands comma.
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewAudioWav, 1234567, 0, 0), ", 1,234.57 sec.");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewAudioMid, 0, 0, 0), ", 0.00 sec.");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewVideo, 42, 0, 0), ", Frm: 42");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::WindowVideo, 42, 0, 0), "Frm: 42");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewMovie, 0, 0, 20), ", Frm: 0");
    // Movie frames are the time divided by the frame duration, rounded to nearest: 405 / 20 =
    // 20.25 gives 20, and 415 / 20 = 20.75 gives 21.
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewMovie, 0, 405, 20), ", Frm: 20");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewMovie, 0, 415, 20), ", Frm: 21");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::WindowMovie, 0, 399, 20), "Frm: 20");
    // At time 0 the movie window's text has the leading comma that it lacks at 399.
    EXPECT_EQ(PositionTextOf(CurrentPlayer::WindowMovie, 0, 0, 20), ", Frm: 0");
    EXPECT_EQ(PositionTextOf(CurrentPlayer::PreviewImage, 5, 5, 5), "");
    // The position is dropped while playing. In other states its own leading comma joins it to the
    // state word.
    EXPECT_EQ(StatusTextOf("Playing", ", Frm: 3"), "[Playing]");
    EXPECT_EQ(StatusTextOf("Stopped", ", Frm: 0"), "[Stopped, Frm: 0]");
    EXPECT_EQ(StatusTextOf("Paused", ", 1.50 sec."), "[Paused, 1.50 sec.]");
    EXPECT_EQ(ViewerCaption("clip.avi", "Stopped"), "clip.avi - [Stopped]");
}

TEST(PreviewLayouts, FitVideosAndPicturesIntoThePreviewArea) {
    // Too large a picture shrinks in proportion and is centred: 344 x 172 halves to 172 x 86.
    EXPECT_EQ(PreviewVideoRect(344, 172), QRect(1, 23, 172, 86));
    EXPECT_EQ(PreviewVideoRect(160, 250), QRect(47, 1, 80, 123));
    // A video that already fits keeps its size and is only centred: x = 1 + (172 - 100) / 2 = 37.
    EXPECT_EQ(PreviewVideoRect(100, 81), QRect(37, 26, 100, 81));
    EXPECT_EQ(PreviewVideoRect(320, 240), QRect(1, 1, 172, 129));
    EXPECT_EQ(PreviewVrMovieRect(344, 172), QRect(1, 31, 172, 86));
    EXPECT_EQ(PreviewImageRect(344, 100), QRect(1, 49, 172, 50));
    // Height is the limit here: 400 shrinks to 146, the width becomes 36.5 and is cut to 36, and x
    // = 1 + (172 - 36) / 2 = 69.
    EXPECT_EQ(PreviewImageRect(100, 400), QRect(69, 1, 36, 146));
    EXPECT_EQ(PreviewImageRect(172, 146), QRect(1, 1, 172, 146));
    // A video without a size gives an empty rectangle at the origin.
    EXPECT_EQ(PreviewVideoRect(0, 0), QRect(0, 0, 0, 0));
}

TEST(VideoOpenFailures, EveryReaderFailureHasItsMessage) {
    using kv::formats::AviError;
    EXPECT_EQ(VideoOpenFailureOf(AviError::BadFormat), VideoOpenFailure::BadFormat);
    EXPECT_EQ(VideoOpenFailureOf(AviError::FileOpen), VideoOpenFailure::FileOpen);
    EXPECT_EQ(VideoOpenFailureOf(AviError::FileRead), VideoOpenFailure::FileRead);
    EXPECT_EQ(VideoOpenFailureOf(AviError::NoHandler), VideoOpenFailure::NoHandler);
    EXPECT_EQ(VideoOpenFailureMessage(VideoOpenFailure::BadFormat),
              "This file is corrupted or not in the proper format, and could not be read.");
    // Memory has a message here but is not among the results expected from the four reader errors
    // above.
    EXPECT_EQ(VideoOpenFailureMessage(VideoOpenFailure::Memory),
              "This file could not be opened because there was not enough memory.");
    EXPECT_EQ(VideoOpenFailureMessage(VideoOpenFailure::FileRead),
              "A disk error occurred while reading the file.");
    EXPECT_EQ(VideoOpenFailureMessage(VideoOpenFailure::FileOpen),
              "A disk error occurred while opening the file.");
    EXPECT_EQ(VideoOpenFailureMessage(VideoOpenFailure::NoHandler),
              "No handler could be found to open this type of file.");
}

} // namespace
