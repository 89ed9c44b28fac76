// The volume slider's values, what they do to each player, and its two scales.
#include "play/remote/VolumeScales.h"

#include "platform/media/WaveOutVolume.h"
#include "play/remote/VolumeSlider.h"

#include <QSlider>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace kv::play::remote {
namespace {

using info::CurrentPlayer;

// Checks the arithmetic between slider values and volumes, first as plain functions and then on a
// bare QSlider. VolumeStepOf turns a player and a slider value into a target with its volume, and
// RememberVolume files that volume in the settings. OpenedVolumeOf goes the other way, from the
// remembered volumes to the slider. VolumeSlider switches one control between the device scale up
// to 1000 and the movie scale up to 256, and it carries the movie volume across in the settings.
// The case tables name each row, and that name becomes part of the test's name.
struct StepCase {
    const char* name;
    CurrentPlayer player;
    bool waveFile;
    int value;
    VolumeStep step;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in a failure instead
// of the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class VolumeSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(VolumeSteps, TheSliderValueGivesTheTargetAndItsVolume) {
    const StepCase& c = GetParam();
    EXPECT_EQ(VolumeStepOf(c.player, c.waveFile, c.value), c.step);
}

// The level must fit 16 bits, or it would spill into the upper word. Both(32000) is 32000 x 65536
// + 32000 = 2097184000.
constexpr std::uint32_t Both(std::uint32_t level) {
    return level << 16 | level;
}

// The wave rows sit on both sides of the change of formula. Slider 500 gives 64 x 500 = 32000, and
// slider 499 gives 65535 - 64 x 499 = 33599. Counting down from the top lets slider 0 reach the
// full 65535, where 64 x 1000 would stop at 64000. Rows with empty braces expect a default step,
// which moves no player. FullScreenAudio appears with and without a wave file, because the player
// alone does not tell a wave from MIDI.
INSTANTIATE_TEST_SUITE_P(
    Table, VolumeSteps,
    ::testing::Values(
        // The wave output: 64 x w up to w = 500, 65535 - 64 x v above, in both channel words.
        StepCase{"WaveAt500",
                 CurrentPlayer::PreviewAudioWav,
                 true,
                 500,
                 {VolumeTarget::PreviewWave, 500, Both(32000)}},
        StepCase{"WaveAt499",
                 CurrentPlayer::PreviewAudioWav,
                 true,
                 499,
                 {VolumeTarget::PreviewWave, 501, Both(33599)}},
        StepCase{"WaveLoudest",
                 CurrentPlayer::PreviewAudioWav,
                 true,
                 0,
                 {VolumeTarget::PreviewWave, 1000, Both(65535)}},
        StepCase{"WaveSilent",
                 CurrentPlayer::PreviewAudioWav,
                 true,
                 1000,
                 {VolumeTarget::PreviewWave, 0, 0}},
        StepCase{"WaveAt750",
                 CurrentPlayer::PreviewAudioWav,
                 true,
                 750,
                 {VolumeTarget::PreviewWave, 250, Both(16000)}},
        StepCase{"FullScreenWave",
                 CurrentPlayer::FullScreenAudio,
                 true,
                 100,
                 {VolumeTarget::FullScreenWave, 900, Both(65535 - 6400)}},
        StepCase{"FullScreenMidiNothing", CurrentPlayer::FullScreenAudio, false, 100, {}},
        StepCase{"PreviewMidiNothing", CurrentPlayer::PreviewAudioMid, false, 100, {}},
        StepCase{"PreviewRmiNothing", CurrentPlayer::PreviewAudioRmi, false, 0, {}},
        // Devices: 1000 - v; slider 0 is volume 1000, slider 1000 volume 0.
        StepCase{"PreviewVideoLoudest",
                 CurrentPlayer::PreviewVideo,
                 false,
                 0,
                 {VolumeTarget::PreviewDevice, 1000, 0}},
        StepCase{"PreviewVideoSilent",
                 CurrentPlayer::PreviewVideo,
                 false,
                 1000,
                 {VolumeTarget::PreviewDevice, 0, 0}},
        StepCase{"WindowVideo",
                 CurrentPlayer::WindowVideo,
                 false,
                 198,
                 {VolumeTarget::WindowDevice, 802, 0}},
        StepCase{"FullScreenVideo",
                 CurrentPlayer::FullScreenVideo,
                 false,
                 30,
                 {VolumeTarget::FullScreenDevice, 970, 0}},
        // Movies: 256 - v.
        StepCase{"PreviewMovie",
                 CurrentPlayer::PreviewMovie,
                 false,
                 106,
                 {VolumeTarget::PreviewMovie, 150, 0}},
        StepCase{"WindowMovie",
                 CurrentPlayer::WindowMovie,
                 false,
                 0,
                 {VolumeTarget::WindowMovie, 256, 0}},
        StepCase{"FullScreenMovie",
                 CurrentPlayer::FullScreenMovie,
                 false,
                 256,
                 {VolumeTarget::FullScreenMovie, 0, 0}},
        StepCase{"AnimationNothing", CurrentPlayer::WindowAnimation, false, 0, {}},
        StepCase{"PictureNothing", CurrentPlayer::PreviewImage, false, 0, {}},
        StepCase{"InfoOnlyNothing", CurrentPlayer::InfoOnly, false, 0, {}},
        StepCase{"NothingOpen", CurrentPlayer::NoPlayer, false, 0, {}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(VolumeSteps, EachStepRemembersTheVolumeOfItsKindOnly) {
    settings::Volumes volumes;
    // Slider 499 stores 1000 - 499 = 501 as the wave volume; the other three still have their
    // defaults.
    RememberVolume(VolumeStepOf(CurrentPlayer::PreviewAudioWav, true, 499), volumes);
    EXPECT_EQ(volumes, (settings::Volumes{500, 501, 500, 150}));
    RememberVolume(VolumeStepOf(CurrentPlayer::WindowVideo, false, 100), volumes);
    EXPECT_EQ(volumes, (settings::Volumes{900, 501, 500, 150}));
    // 256 - 106 = 150 equals the default movie volume, so nothing seems to change here; the next
    // step, 256 - 56 = 200, shows that movies are stored.
    RememberVolume(VolumeStepOf(CurrentPlayer::FullScreenMovie, false, 106), volumes);
    EXPECT_EQ(volumes, (settings::Volumes{900, 501, 500, 150}));
    RememberVolume(VolumeStepOf(CurrentPlayer::PreviewMovie, false, 56), volumes);
    EXPECT_EQ(volumes, (settings::Volumes{900, 501, 500, 200}));
    // MIDI keeps its volume: the slider never reaches it.
    RememberVolume(VolumeStepOf(CurrentPlayer::PreviewAudioMid, false, 0), volumes);
    EXPECT_EQ(volumes, (settings::Volumes{900, 501, 500, 200}));
}

TEST(VolumeSteps, TheWaveWordIsTheOutputsOwnVolumeWord) {
    // The values crowd around 500, where the formula changes, and around both ends, where the two
    // functions could most easily disagree. Both take the slider value, not the volume.
    for (int v : {0, 1, 250, 499, 500, 501, 999, 1000}) {
        EXPECT_EQ(VolumeStepOf(CurrentPlayer::PreviewAudioWav, true, v).waveWord,
                  media::WaveVolumeWord(v))
            << v;
    }
}

struct OpenCase {
    const char* name;
    CurrentPlayer player;
    bool waveFile;
    // Matters for the preview's wave player: without a device its slider stays at 1000. The
    // full-screen wave row has false here and still shows its volume.
    bool waveDevice;
    OpenedVolume opened;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenedVolumes : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenedVolumes, AnOpenedElementShowsItsRememberedVolume) {
    const OpenCase& c = GetParam();
    // Four different volumes, so a value taken from the wrong kind would show. Video gives 1000 -
    // 700 = 300, wave sound 1000 - 600 = 400, and movies 256 - 100 = 156.
    const settings::Volumes volumes{700, 600, 300, 100};
    EXPECT_EQ(OpenedVolumeOf(c.player, c.waveFile, c.waveDevice, volumes), c.opened);
}

// The first value in the inner braces is true for the movie rows, which use the 256 scale. The
// second is the slider position, and the third is 1 where a remembered volume is shown and -1
// elsewhere. The picture row has -1 as its position too, which lies outside the slider's range,
// unlike the 1000 of the other rows without a volume.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenedVolumes,
    ::testing::Values(
        OpenCase{"WaveWithDevice", CurrentPlayer::PreviewAudioWav, true, true, {false, 400, 1}},
        OpenCase{
            "WaveWithoutDevice", CurrentPlayer::PreviewAudioWav, true, false, {false, 1000, -1}},
        OpenCase{"Midi", CurrentPlayer::PreviewAudioMid, false, false, {false, 1000, -1}},
        OpenCase{"Rmi", CurrentPlayer::PreviewAudioRmi, false, false, {false, 1000, -1}},
        OpenCase{"FullScreenWave", CurrentPlayer::FullScreenAudio, true, false, {false, 400, 1}},
        OpenCase{"FullScreenMidi", CurrentPlayer::FullScreenAudio, false, false, {false, 1000, -1}},
        OpenCase{"PreviewVideo", CurrentPlayer::PreviewVideo, false, false, {false, 300, 1}},
        OpenCase{"WindowVideo", CurrentPlayer::WindowVideo, false, false, {false, 300, 1}},
        OpenCase{"FullScreenVideo", CurrentPlayer::FullScreenVideo, false, false, {false, 300, 1}},
        OpenCase{"PreviewMovie", CurrentPlayer::PreviewMovie, false, false, {true, 156, 1}},
        OpenCase{"WindowMovie", CurrentPlayer::WindowMovie, false, false, {true, 156, 1}},
        OpenCase{"FullScreenMovie", CurrentPlayer::FullScreenMovie, false, false, {true, 156, 1}},
        OpenCase{"Animation", CurrentPlayer::WindowAnimation, false, false, {false, 1000, -1}},
        OpenCase{"InfoOnly", CurrentPlayer::InfoOnly, false, false, {false, 1000, -1}},
        OpenCase{"Refused", CurrentPlayer::NoPlayer, false, false, {false, 1000, -1}},
        OpenCase{"Picture", CurrentPlayer::PreviewImage, false, false, {false, -1, -1}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(VolumeSliderScales, TheScalesCarryTheMovieSettingOver) {
    QSlider control;
    settings::Volumes volumes;
    // The slider works on the control and the volumes declared before it, so both outlive it.
    // Building it already sets the device scale, at 1000 and disabled.
    VolumeSlider slider(control, volumes);
    EXPECT_TRUE(slider.DeviceVolumeScale());
    EXPECT_EQ(control.orientation(), Qt::Vertical);
    EXPECT_EQ(control.maximum(), 1000);
    EXPECT_EQ(control.pageStep(), 198);
    EXPECT_EQ(control.singleStep(), 30);
    EXPECT_EQ(control.value(), 1000);
    EXPECT_FALSE(control.isEnabled());

    slider.UseMovieVolumeScale();
    EXPECT_FALSE(slider.DeviceVolumeScale());
    EXPECT_EQ(control.maximum(), 256);
    EXPECT_EQ(control.pageStep(), 51);
    EXPECT_EQ(control.singleStep(), 8);
    EXPECT_EQ(control.value(), 256 - 150);
    EXPECT_TRUE(control.isEnabled());
    // Already on it: nothing moves.
    control.setValue(200);
    slider.UseMovieVolumeScale();
    EXPECT_EQ(control.value(), 200);

    // Leaving the movie scale stores 256 - 106 = 150. Had the position stayed at 200, the stored
    // volume would be 56.
    control.setValue(106);
    slider.UseDeviceVolumeScale();
    EXPECT_TRUE(slider.DeviceVolumeScale());
    EXPECT_EQ(volumes.MovieVolume, 150);
    EXPECT_EQ(control.maximum(), 1000);
    EXPECT_EQ(control.pageStep(), 198);
    EXPECT_EQ(control.singleStep(), 30);
    EXPECT_EQ(control.value(), 1000);
    EXPECT_FALSE(control.isEnabled());
    // A repeated switch to the device scale must not store again: taking 10 for a movie position
    // would turn the movie volume into 246.
    control.setValue(10);
    slider.UseDeviceVolumeScale();
    EXPECT_EQ(control.value(), 10);
    EXPECT_EQ(volumes.MovieVolume, 150);

    // Changed in the settings while the device scale is on; the next switch must read it anew and
    // show 256 - 56 = 200.
    volumes.MovieVolume = 56;
    slider.UseMovieVolumeScale();
    EXPECT_EQ(control.value(), 200);
}

TEST(VolumeSliderScales, TheProgramsOwnChangesAreMarked) {
    QSlider control;
    settings::Volumes volumes;
    VolumeSlider slider(control, volumes);
    std::vector<bool> marks;
    // The mark is read inside the signal, while the change is going on, because it has to be off
    // again by the time of a user's move.
    QObject::connect(&control, &QSlider::valueChanged,
                     [&] { marks.push_back(slider.ChangingByProgram()); });
    slider.SetValueByProgram(400);
    control.setValue(300);
    // The switch to the movie scale clamps the value first: that is the program's too.
    slider.UseMovieVolumeScale();
    // Four changes: the program's 400, the user's 300, then two from the switch. The new maximum
    // cuts 300 to 256, and the movie volume then sets 106.
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, true}));
}

} // namespace
} // namespace kv::play::remote
