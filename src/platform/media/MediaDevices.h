#pragma once

#include "settings/Store.h"

#include <QString>

namespace kv::media {

// The SoundFont the MIDI synthesizer plays with.
QString DefaultSoundFontPath();

// What the media engines can play here: wave audio while a wave output opens, MIDI while the
// synthesizer has its SoundFont and an output; with `headless` the discarding sink is the
// output.
class EngineDeviceProbe final : public settings::MediaDeviceProbe {
public:
    explicit EngineDeviceProbe(bool headless) : headless_(headless) {}
    bool CanPlayWave() const override;
    bool CanPlayMidi() const override;

private:
    bool headless_;
};

} // namespace kv::media
