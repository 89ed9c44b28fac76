/*
 * Answers whether wave and MIDI audio can be played by checking for installed libraries, likely
 * outputs and a readable SoundFont.
 */
#include "platform/media/MediaDevices.h"

#include "platform/media/EngineLibraries.h"
#include "platform/media/OutputDevices.h"
#include "platform/media/SoundOutputs.h"

#include <QFileInfo>

namespace kv::media {

QString DefaultSoundFontPath() {
    // List order is preference: the first readable file wins, and each call looks again.
    for (const char* path :
         {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        if (QFileInfo(path).isReadable()) {
            return QString::fromLatin1(path);
        }
    }
    return QString();
}

bool EngineDeviceProbe::CanPlayWave() const {
    // Asked at start: answered without starting an engine.
    return headless_ || (MovieEngineInstalled() && WaveOutputLikely());
}

bool EngineDeviceProbe::CanPlayMidi() const {
    // Headless mode needs the SoundFont too, so this test comes first.
    if (DefaultSoundFontPath().isEmpty()) {
        return false;
    }
    return headless_ || (SynthesizerInstalled() && MidiOutputLikely());
}

} // namespace kv::media
