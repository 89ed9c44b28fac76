#include "platform/media/EngineOptions.h"

#include "platform/media/SoundOutputs.h"

#include <QtGlobal>
#include <mpv/client.h>

namespace kv::media {

bool SetEngineOptions(mpv_handle* engine, std::span<const EngineOption> options) {
    for (const EngineOption& option : options) {
        const int result = mpv_set_option_string(engine, option.name, option.value);
        if (result < 0) {
            qWarning("The movie engine refused the option %s=%s: %s", option.name, option.value,
                     mpv_error_string(result));
            return false;
        }
    }
    return true;
}

bool SetEngineProperty(mpv_handle* engine, const char* name, double value) {
    const int result = mpv_set_property(engine, name, MPV_FORMAT_DOUBLE, &value);
    if (result < 0) {
        qWarning("The movie engine refused %s=%g: %s", name, value, mpv_error_string(result));
        return false;
    }
    return true;
}

bool SetEngineFlag(mpv_handle* engine, const char* name, bool value) {
    int flag = value ? 1 : 0;
    const int result = mpv_set_property(engine, name, MPV_FORMAT_FLAG, &flag);
    if (result < 0) {
        qWarning("The movie engine refused %s=%s: %s", name, value ? "yes" : "no",
                 mpv_error_string(result));
        return false;
    }
    return true;
}

EngineAudio EngineAudioFor(bool headless) {
    if (headless) {
        return {QByteArrayLiteral("null"), true};
    }
    const QByteArray driver = WaveOutputDriver();
    if (driver.isEmpty()) {
        return {QByteArrayLiteral("null"), false};
    }
    return {driver, true};
}

} // namespace kv::media
