#include "platform/media/MediaDevices.h"

#include <QFileInfo>
#include <mpv/client.h>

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
    // The movie engine is linked in; a client API of version 1 or later plays wave files.
    return mpv_client_api_version() >= MPV_MAKE_VERSION(1, 0);
}

bool EngineDeviceProbe::CanPlayMidi() const {
    return !DefaultSoundFontPath().isEmpty();
}

} // namespace kv::media
