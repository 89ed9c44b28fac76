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

// The wave output: the sound server or card that plays, or the discarding sink of
// --headless-media.
QString WaveOutputName(bool headless);
// The MIDI synthesizer: "FluidSynth with " and its SoundFont file name; empty without one.
QString MidiSynthesizerName();

// There is one wave output (device 0); MIDI has one while the SoundFont is installed.
int waveOutGetNumDevs();
int midiOutGetNumDevs();
// The capabilities of output device `device`; nothing for a device that does not exist.
std::optional<WaveOutCaps> waveOutGetDevCaps(int device, bool headless);
std::optional<MidiOutCaps> MidiOutGetDevCaps(int device);

} // namespace kv::media
