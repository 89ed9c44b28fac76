#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kv::media {

// What the wave output device reports about itself.
struct WaveOutCaps {
    QString productName;
};

// What the MIDI output device reports: its name, how many voices and notes it sounds at once
// and the channels it plays (bit n for channel n + 1).
struct MidiOutCaps {
    QString productName;
    int voices = 0;
    int notes = 0;
    std::uint16_t channelMask = 0;
};

// How the device lines name a device that does not exist.
QString NoOutputDeviceName();

// The wave output: the sound server or card that opens here, or the discarding sink of
// --headless-media (the tests' setting), which counts as an output on purpose; empty when no
// output opens.
QString WaveOutputName(bool headless);
// The MIDI synthesizer: "FluidSynth with " and its SoundFont file name; empty without its
// SoundFont or when it has no output to play through (headless, the discarding sink is one).
QString MidiSynthesizerName(bool headless);

// The outputs that really open: one wave output when the movie engine opens one (or with
// `headless`), none otherwise; one MIDI output while the SoundFont is installed and the
// synthesizer opens an audio driver (or with `headless`).
int waveOutGetNumDevs(bool headless);
int midiOutGetNumDevs(bool headless);
// The capabilities of output device `device`; nothing for a device that does not exist.
std::optional<WaveOutCaps> waveOutGetDevCaps(int device, bool headless);
std::optional<MidiOutCaps> MidiOutGetDevCaps(int device, bool headless);

} // namespace kv::media
