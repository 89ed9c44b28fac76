/*
 * Checks which sound devices the information mode names for a wave, a MIDI sequence and an AVI,
 * given a set of outputs that open. The suite is parameterized: a row of the case table supplies
 * the outputs, the headless flag and the expected names, and the test body runs once per row. The
 * files are built in a temporary directory, RunInfoMode writes into temporary streams, and the
 * text read back is searched for whole lines.
 */
#include "app/InfoMode.h"
#include "fixtures/RiffFixtures.h"
#include "platform/media/GivenSoundOutputs.h"
#include "support/TestDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace kv;

namespace {

// The stream was just written, so its position is at the end; rewinding brings it back to the
// start and also allows the change from writing to reading. Closing the file deletes it, since it
// comes from tmpfile, so the pointer must not be used afterwards.
std::string Drain(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

// The information lines of `files` as the command line prints them.
std::string InfoOf(const QList<QByteArray>& files, bool headless) {
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    // A nonzero status is reported here without stopping, so the caller still gets the text for
    // its own messages. The error text is then drained merely to close its stream.
    EXPECT_EQ(app::RunInfoMode(files, headless, out, errors), 0);
    Drain(errors);
    return Drain(out);
}

// The device lines of a wave, a MIDI sequence and an AVI with sound, for the outputs that open.
struct DeviceLinesCase {
    const char* name;
    media::SoundOutputs outputs;
    bool headless;
    const char* waveDevice; // the wave "Driver: " and "Output Device: " lines and the AVI's
    const char* midiDriver; // nullptr: the synthesizer's name
    const char* midiOutput; // nullptr: the synthesizer's name, upper-cased
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const DeviceLinesCase& c, std::ostream* out) {
    *out << c.name;
}

class InfoDeviceLines : public ::testing::TestWithParam<DeviceLinesCase> {};

TEST_P(InfoDeviceLines, NameTheOutputThatPlaysOrSayThereIsNone) {
    const DeviceLinesCase& c = GetParam();
    // Kept as a named local so that it lives through the three InfoOf calls below.
    const media::GivenSoundOutputs given(c.outputs);
    test::TestDir dir;
    test::WavLayout wave;
    wave.format = test::WaveFormatOf(1, 1, 22050, 8);
    // 22050 bytes at 22050 one-byte samples a second make one second of sound.
    wave.dataBytes = 22050;
    const auto wav = dir.Write("tone.wav", test::BuildWav(wave));
    const auto mid = dir.Write(
        "song.mid",
        test::BuildSmf(
            0, 96, {{test::NoteOn(0, 0, 60, 100), test::NoteOff(96, 0, 60), test::EndOfTrack()}}));
    test::AviLayout avi;
    avi.streams.push_back(test::VideoStream("cvid", test::FourCC("cvid"), 160, 120));
    avi.streams.push_back(test::AudioStream(test::WaveFormatOf(1, 1, 11025, 8), 22050));
    avi.index = test::VideoIndex(30, 5);
    const auto video = dir.Write("clip.avi", test::BuildAvi(avi));

    const std::string waveDevice = c.waveDevice;
    const std::string waveLines = InfoOf({QByteArray::fromStdString(wav.string())}, c.headless);
    // The newline in front ties the label to the start of a line and the one behind ends the
    // value, so a longer device name that merely begins with the expected one does not match.
    EXPECT_NE(waveLines.find("\nDriver: \t\t\t" + waveDevice + "\n"), std::string::npos)
        << waveLines;
    EXPECT_NE(waveLines.find("\nOutput Device: \t\t" + waveDevice + "\n"), std::string::npos)
        << waveLines;

    const std::string videoLines = InfoOf({QByteArray::fromStdString(video.string())}, c.headless);
    EXPECT_NE(videoLines.find("\nDriver: \t\t\t" + waveDevice + "\n"), std::string::npos)
        << videoLines;

    const std::string midiLines = InfoOf({QByteArray::fromStdString(mid.string())}, c.headless);
    if (c.midiDriver) {
        EXPECT_NE(midiLines.find("\nDriver: \t\t\t" + std::string(c.midiDriver) + "\n"),
                  std::string::npos)
            << midiLines;
        EXPECT_NE(midiLines.find("\nOutput Device: \t\t" + std::string(c.midiOutput) + "\n"),
                  std::string::npos)
            << midiLines;
    } else {
        // Here just the beginning of the value is compared, so the rest of the synthesizer's name
        // may vary.
        EXPECT_NE(midiLines.find("\nDriver: \t\t\tFluidSynth with "), std::string::npos)
            << midiLines;
        EXPECT_NE(midiLines.find("\nOutput Device: \t\tFLUIDSYNTH WITH "), std::string::npos)
            << midiLines;
    }
}

// Wave and MIDI are expected separately: WaveOnly names a wave device yet has no MIDI one.
// Headless gives the same empty outputs as NoOutput, so the flag alone accounts for the different
// lines.
const DeviceLinesCase kDeviceLinesCases[] = {
    {"NoOutput", {}, false, "None", "None", "N/A"},
    {"SoundServer", {"pulse", "pulseaudio"}, false, "PulseAudio sound server", nullptr, nullptr},
    {"WaveOnly", {"pipewire", ""}, false, "PipeWire audio", "None", "N/A"},
    {"Headless", {}, true, "Headless audio", nullptr, nullptr},
};

// The case name becomes the last part of the test name, so it must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Outputs, InfoDeviceLines, ::testing::ValuesIn(kDeviceLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
