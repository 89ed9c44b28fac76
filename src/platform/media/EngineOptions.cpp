/*
 * Wraps the movie engine's option and property calls so that a refusal is logged and comes back as
 * false, and picks the audio output an engine is started with.
 */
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

bool QueueEngineProperty(mpv_handle* engine, const char* name, const QByteArray& value) {
    const char* command[] = {"set", name, value.constData(), nullptr};
    // The 0 is the reply id. Success here means that the command was queued, not that the engine
    // has accepted the value.
    const int result = mpv_command_async(engine, 0, command);
    if (result < 0) {
        qWarning("The movie engine refused %s=%s: %s", name, value.constData(),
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
        // The sink is the same as for headless media, but the false tells the caller to leave the
        // sound out: EngineSounds then starts no engine.
        return {QByteArrayLiteral("null"), false};
    }
    return {driver, true};
}

} // namespace kv::media
