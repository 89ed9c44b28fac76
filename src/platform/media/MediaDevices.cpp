#include "platform/media/MediaDevices.h"

#include "platform/media/OutputDevices.h"

#include <QFileInfo>

namespace kv::media {

QString DefaultSoundFontPath() {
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
    return waveOutGetNumDevs(headless_) > 0;
}

bool EngineDeviceProbe::CanPlayMidi() const {
    return midiOutGetNumDevs(headless_) > 0;
}

} // namespace kv::media
