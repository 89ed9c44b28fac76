#include "platform/media/MediaDevices.h"

#include "platform/media/EngineLibraries.h"
#include "platform/media/OutputDevices.h"

#include <QDir>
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

namespace {

// Whether a sound output is there, from what a sound server or the kernel's sound devices
// leave in the file system: asked at start, it must not start an engine (which loads its
// libraries and opens each output in turn). The engines open the output when they first play.
bool SoundOutputPresent() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        for (const char* socket : {"/pipewire-0", "/pulse/native"}) {
            if (QFileInfo::exists(runtime + QLatin1String(socket))) {
                return true;
            }
        }
    }
    if (!qEnvironmentVariable("PULSE_SERVER").isEmpty()) {
        return true;
    }
    // ALSA playback devices: /dev/snd/pcmC0D0p and the like.
    const QStringList playback =
        QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*D*p")}, QDir::System);
    return !playback.isEmpty();
}

} // namespace

bool EngineDeviceProbe::CanPlayWave() const {
    return headless_ || (MovieEngineInstalled() && SoundOutputPresent());
}

bool EngineDeviceProbe::CanPlayMidi() const {
    if (DefaultSoundFontPath().isEmpty()) {
        return false;
    }
    return headless_ || (SynthesizerInstalled() && SoundOutputPresent());
}

} // namespace kv::media
