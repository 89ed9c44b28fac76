#pragma once

#include "platform/media/SoundOutputs.h"

namespace kv::media {

// Takes `outputs` as what opens on this machine while the object lives, then goes back to
// what the probe finds.
class GivenSoundOutputs {
public:
    explicit GivenSoundOutputs(SoundOutputs outputs) { UseSoundOutputs(std::move(outputs)); }
    ~GivenSoundOutputs() { UseSoundOutputs(std::nullopt); }
    GivenSoundOutputs(const GivenSoundOutputs&) = delete;
    GivenSoundOutputs& operator=(const GivenSoundOutputs&) = delete;
};

} // namespace kv::media
