#pragma once

#include <QByteArray>
#include <optional>

namespace kv::media {

// The sound outputs that really open on this machine. An output whose server or device is
// missing, or that refuses to open, is not one.
struct SoundOutputs {
    // The movie engine's audio output that opened ("pulse", "pipewire" or "alsa"); empty when
    // none did.
    QByteArray waveDriver;
    // The synthesizer's audio driver that opened ("pulseaudio", "pipewire" or "alsa"); empty
    // when none did.
    QByteArray midiDriver;
};

// What opens here: the movie engine's audio output and the synthesizer's driver. The first
// call of each tries the outputs whose server or device exists (the movie engine plays a
// moment of silence through them, the synthesizer opens its driver and closes it again), which
// takes some tens of milliseconds; later calls give the same answer.
QByteArray WaveOutputDriver();
QByteArray MidiOutputDriver();

// Whether an output is worth trying here, answered without starting an engine: what was given
// (UseSoundOutputs), else whether a sound server socket or playback device exists. The engines
// find out whether it really opens when they first play.
bool WaveOutputLikely();
bool MidiOutputLikely();

// From now on `outputs` is taken as what opens here instead of what the probe finds (a machine
// whose outputs are known beforehand); nullopt goes back to the probe's answer.
void UseSoundOutputs(std::optional<SoundOutputs> outputs);

// The names of the outputs worth trying here, best first, in the movie engine's words and in
// the synthesizer's: those whose sound server socket or playback device exists.
QByteArray WaveOutputCandidates();
QByteArray MidiDriverCandidates();

} // namespace kv::media
