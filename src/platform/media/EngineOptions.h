#pragma once

#include <QByteArray>
#include <span>

struct mpv_handle;

namespace kv::media {

struct EngineOption {
    const char* name;
    const char* value;
};

// Sets each option on a movie engine that is not initialised yet; false at the first option
// the engine refuses, after a warning that names it and the engine's reason.
bool SetEngineOptions(mpv_handle* engine, std::span<const EngineOption> options);

// Queues a property change of a running engine without waiting for it: a set that waits holds
// this thread until the engine's core is free, and opening a file keeps the core busy for a
// fifth of a second. False, after a warning, when the change cannot be queued.
bool QueueEngineProperty(mpv_handle* engine, const char* name, const QByteArray& value);

// Where a movie engine sends its sound: to the discarding sink of headless media (on purpose,
// in real time), to the wave output that opens here, or nowhere when none opens.
struct EngineAudio {
    QByteArray output; // the engine's "ao" value
    bool sound = true; // false: no audio track is played, a video shows its picture alone
};
EngineAudio EngineAudioFor(bool headless);

} // namespace kv::media
