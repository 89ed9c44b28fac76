#pragma once

#include "settings/Store.h"

#include <QString>

namespace kv::media {

// The SoundFont the MIDI synthesizer plays with.
QString DefaultSoundFontPath();

// What the media engines can open here: wave audio through the movie engine, MIDI through the
// synthesizer when its SoundFont is installed.
class EngineDeviceProbe final : public settings::MediaDeviceProbe {
public:
    bool CanPlayWave() const override;
    bool CanPlayMidi() const override;
};

} // namespace kv::media
