#include "platform/media/OutputDevices.h"

#include "GivenSoundOutputs.h"
#include "platform/media/MediaDevices.h"
#include "platform/media/SoundOutputs.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace kv::media {
namespace {

// What the device queries answer for the outputs that open, without the headless sink.
struct OutputCase {
    const char* name;
    SoundOutputs outputs;
    int waves;
    const char* waveName; // nullptr: any name that is not empty
    int midis;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class MediaOutputDevices : public ::testing::TestWithParam<OutputCase> {};

TEST_P(MediaOutputDevices, CountOnlyTheOutputsThatOpen) {
    const OutputCase& c = GetParam();
    const GivenSoundOutputs given(c.outputs);

    EXPECT_EQ(waveOutGetNumDevs(false), c.waves);
    const auto wave = waveOutGetDevCaps(0, false);
    ASSERT_EQ(wave.has_value(), c.waves == 1);
    EXPECT_EQ(WaveOutputName(false).isEmpty(), c.waves == 0);
    if (wave) {
        EXPECT_EQ(wave->productName, WaveOutputName(false));
        if (c.waveName) {
            EXPECT_EQ(wave->productName, c.waveName);
        }
    }
    EXPECT_FALSE(waveOutGetDevCaps(-1, false));
    EXPECT_FALSE(waveOutGetDevCaps(c.waves, false));

    // The install script installs the SoundFont: only the driver decides.
    EXPECT_EQ(midiOutGetNumDevs(false), c.midis);
    const auto midi = MidiOutGetDevCaps(0, false);
    ASSERT_EQ(midi.has_value(), c.midis == 1);
    EXPECT_EQ(MidiSynthesizerName(false).isEmpty(), c.midis == 0);
    if (midi) {
        EXPECT_EQ(midi->productName, MidiSynthesizerName(false));
        EXPECT_GT(midi->voices, 0);
        EXPECT_EQ(midi->channelMask, 0xFFFF);
    }
    EXPECT_FALSE(MidiOutGetDevCaps(c.midis, false));

    const EngineDeviceProbe devices(false);
    EXPECT_EQ(devices.CanPlayWave(), c.waves == 1);
    EXPECT_EQ(devices.CanPlayMidi(), c.midis == 1);
}

const OutputCase kOutputCases[] = {
    {"None", {}, 0, nullptr, 0},
    {"PulseAudio", {"pulse", "pulseaudio"}, 1, "PulseAudio sound server", 1},
    {"PipeWireWaveOnly", {"pipewire", ""}, 1, "PipeWire audio", 0},
    {"AlsaBoth", {"alsa", "alsa"}, 1, nullptr, 1},
    {"MidiOnly", {"", "alsa"}, 0, nullptr, 1},
};

INSTANTIATE_TEST_SUITE_P(Outputs, MediaOutputDevices, ::testing::ValuesIn(kOutputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MediaHeadlessOutput, TheDiscardingSinkIsTheOneOutputOnPurpose) {
    // Whatever opens here, --headless-media plays into the sink and says so.
    const GivenSoundOutputs none(SoundOutputs{});
    EXPECT_EQ(waveOutGetNumDevs(true), 1);
    const auto wave = waveOutGetDevCaps(0, true);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->productName, "Headless audio");
    EXPECT_FALSE(waveOutGetDevCaps(1, true));

    EXPECT_EQ(midiOutGetNumDevs(true), 1);
    const auto midi = MidiOutGetDevCaps(0, true);
    ASSERT_TRUE(midi);
    EXPECT_TRUE(midi->productName.startsWith("FluidSynth with "))
        << midi->productName.toStdString();
    EXPECT_TRUE(midi->productName.endsWith(".sf2"));
    EXPECT_GT(midi->voices, 0);
    EXPECT_EQ(midi->notes, midi->voices);
    EXPECT_FALSE(MidiOutGetDevCaps(-1, true));
    EXPECT_FALSE(MidiOutGetDevCaps(1, true));
}

TEST(MediaSoundOutputProbe, FindsOnlyOutputsThatExistHere) {
    // The real probe: an output it reports is one whose server or device exists, and never the
    // null output the engine would otherwise fall back to.
    const SoundOutputs found{WaveOutputDriver(), MidiOutputDriver()};
    const QList<QByteArray> waves = WaveOutputCandidates().split(',');
    const QList<QByteArray> midis = MidiDriverCandidates().split(',');
    if (!found.waveDriver.isEmpty()) {
        EXPECT_TRUE(waves.contains(found.waveDriver)) << found.waveDriver.toStdString();
    }
    if (!found.midiDriver.isEmpty()) {
        EXPECT_TRUE(midis.contains(found.midiDriver)) << found.midiDriver.toStdString();
    }
    if (WaveOutputCandidates().isEmpty()) {
        // No sound server and no sound card, as on a build machine: nothing counts.
        EXPECT_TRUE(found.waveDriver.isEmpty());
        EXPECT_EQ(waveOutGetNumDevs(false), 0);
        EXPECT_TRUE(WaveOutputName(false).isEmpty());
    }
    if (MidiDriverCandidates().isEmpty()) {
        EXPECT_TRUE(found.midiDriver.isEmpty());
        EXPECT_EQ(midiOutGetNumDevs(false), 0);
    }
    // Asked again, the probe gives the same answer.
    EXPECT_EQ(WaveOutputDriver(), found.waveDriver);
    EXPECT_EQ(MidiOutputDriver(), found.midiDriver);
}

} // namespace
} // namespace kv::media
